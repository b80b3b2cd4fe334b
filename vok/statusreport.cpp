#include "vok/statusreport.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "vok/strings.h"

namespace {
// The field after the comma that ends this one, which becomes its end; null once the
// line has no more commas.
char* NextField(char* field) {
    if (!field) return nullptr;
    char* comma = std::strchr(field, ',');
    if (!comma) return nullptr;
    *comma = 0;
    return comma + 1;
}
}  // namespace

bool DecimalValue(const char* text, int16_t* value) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text) {
        *value = 0;
        return false;
    }
    if (v > INT16_MAX) v = INT16_MAX;
    if (v < INT16_MIN) v = INT16_MIN;
    *value = static_cast<int16_t>(v);
    return true;
}

void ParseBoardStatus(char* report, BoardStatus* status) {
    *status = BoardStatus{};
    ClipOffNewLine(report);
    char* field = report;
    status->monitor = field;
    field = NextField(field);
    char* count = field;
    field = NextField(field);
    int16_t n = 0;
    if (count) DecimalValue(count, &n);
    if (n < 0 || n > MAX_SWITCHES) n = 0;
    status->n = n;
    for (int i = 0; i < n; ++i) {
        status->switch_name[i] = field;
        field = NextField(field);
        if (field) DecimalValue(field, &status->switch_state[i]);
        field = NextField(field);
    }
    const char** rest[] = {&status->transfer_mode, &status->video_mode, &status->vmode_status, &status->bios_rev};
    for (const char** r : rest) {
        *r = field;
        field = NextField(field);
    }
    status->memory_size = field;  // everything up to the end of the line
}
