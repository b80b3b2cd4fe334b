#include <zlib.h>

#include "tools/bitmapfont.h"

namespace voktools {

bool LoadFile(const std::string& path, std::vector<uint8_t>& data, std::string& error) {
    // gzread passes files that are not compressed through unchanged.
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open " + path;
        return false;
    }
    data.clear();
    uint8_t buf[16384];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
    bool ok = n == 0;
    gzclose(f);
    if (!ok) error = "cannot read " + path;
    return ok;
}

}  // namespace voktools
