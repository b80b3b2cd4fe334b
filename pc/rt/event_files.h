// How the host settings VOKPC_RECORD and VOKPC_PLAY reach a program's event library:
// the library registers its two openers (they take a DOS path), and the machine calls
// them when it boots, before the program starts.
#pragma once

namespace pc::input {
using OpenEventFile = void (*)(const char* dos_path);
void register_event_files(OpenEventFile open_record, OpenEventFile open_play);

// Called by the event library when a record could not be written (errno says why):
// one warning on standard error. The library records nothing more; the run goes on.
void record_failed();
}  // namespace pc::input
