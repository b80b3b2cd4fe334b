// A file opened as text: each CR right before a LF is dropped, wherever the stream's
// blocks end, and every other byte comes through.
#include <cstdio>
#include <string>

#include "pc/rt/crt.h"
#include "support/pc_fixture.h"

namespace {
using vok_test::PcFixture;

class TextStream : public PcFixture {};

TEST_F(TextStream, DropsTheCrOfEachCrLfAndKeepsEveryOtherByte) {
    struct Case {
        std::string bytes, text;
    } cases[] = {
        {"one\r\ntwo\r\n", "one\ntwo\n"},
        {"lone\rcr\r", "lone\rcr\r"},
        {"\r\r\n\r", "\r\n\r"},
        {"\r\n\r\n\r\n", "\n\n\n"},
        {std::string("nul\0\r\n", 6), std::string("nul\0\n", 5)},
        {"", ""},
        {std::string(8191, 'a') + "\r\n" + std::string(8190, 'b') + "\r\r\nz",
         std::string(8191, 'a') + "\n" + std::string(8190, 'b') + "\r\nz"},
    };
    for (const auto& c : cases) {
        WriteFile("T.TXT", c.bytes);
        // The stream's own blocks of 2 and 3 bytes and of its default size, so that CR
        // LF pairs fall across their ends; and the caller's reads of 1 and 5,000.
        for (size_t block : {size_t(2), size_t(3), size_t(0)}) {
            for (size_t chunk : {size_t(1), size_t(5000)}) {
                FILE* f = crt::fopen("T.TXT", "rt");
                ASSERT_NE(f, nullptr);
                if (block) setvbuf(f, nullptr, _IOFBF, block);
                std::string got, buf(chunk, '\0');
                for (size_t n; (n = std::fread(buf.data(), 1, chunk, f)) > 0;) got.append(buf, 0, n);
                std::fclose(f);
                EXPECT_EQ(got, c.text) << "blocks of " << block << ", reads of " << chunk << ": " << c.bytes.substr(0, 12);
            }
        }
    }
}
}  // namespace
