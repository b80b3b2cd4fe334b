// How the host settings VOKPC_RECORD and VOKPC_PLAY reach a program's event library:
// the library registers its two openers (they take a DOS path), and the machine calls
// them when it boots, before the program starts.
#pragma once

namespace pc::input {
using OpenEventFile = void (*)(const char* dos_path);
void register_event_files(OpenEventFile open_record, OpenEventFile open_play);
}  // namespace pc::input
