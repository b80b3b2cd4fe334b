// Record and play files: a session written with OpenRecordFile and read back with
// OpenPlayFile gives the program the same events.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>

#include "support/input_fixture.h"

namespace {
using vok_test::Event;
using vok_test::NextEvent;

class RecordPlay : public vok_test::InputFixture {};

const char* const session =
    "moveto 100 100\n"
    "click 200 150\n"
    "key F1\n"
    "type Hi\n"
    "press right\n"
    "release right\n"
    "move -10 5\n";
// One event a line, except two for the letters of type and three for the click.
constexpr int session_events = 10;

TEST_F(RecordPlay, PlayedSessionGivesTheRecordedEvents) {
    OpenRecordFile("D:\\SESSION.EVT");
    Play(session);
    std::vector<Event> live;
    for (int i = 0; i < session_events; ++i) live.push_back(NextEvent());
    OpenRecordFile("Q:\\NONE\\NONE");  // stops recording
    // A record takes 8 bytes, so ten events make 80. Recording has to end first, or later events
    // would be added to the file.
    ASSERT_EQ(ReadFile(scratch / "SESSION.EVT").size(), 8u * session_events);

    // Ends the script, so that the second round has to come from the file. The name is given in
    // lower case this time and must still find it.
    pc::input::player::stop();
    OpenPlayFile("d:\\session.evt");
    std::vector<Event> played;
    for (int i = 0; i < session_events; ++i) played.push_back(NextEvent());
    EXPECT_EQ(played, live);
    EXPECT_EQ(live[0], (Event{0, 100, 100, 0}));
    // The last move is relative to the click: 200 - 10 and 150 + 5.
    EXPECT_EQ(live[9], (Event{0, 190, 155, 0}));
}

TEST_F(RecordPlay, RecordsAreFourLittleEndianWords) {
    OpenRecordFile("D:\\ONE.EVT");
    Play("moveto 300 2\nkey Alt+Q\n");
    NextEvent();
    NextEvent();
    std::string bytes = ReadFile(scratch / "ONE.EVT");
    // 300 is 0x012C, stored as 2C 01. The key's record repeats the position of the move before it
    // and ends in the key code 0xFF10.
    const unsigned char want[] = {0x2C, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                  0x2C, 0x01, 0x02, 0x00, 0x00, 0x00, 0x10, 0xFF};
    EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(want), sizeof want));
}

TEST_F(RecordPlay, PlayingWinsOverRecording) {
    // The file holds x, y, buttons and key, while Event lists the buttons first.
    const unsigned char rec[] = {5, 0, 6, 0, 1, 0, 0x0D, 0};
    WriteFile("PLAY.EVT", std::string(reinterpret_cast<const char*>(rec), sizeof rec));
    OpenPlayFile("D:\\PLAY.EVT");
    OpenRecordFile("D:\\REC.EVT");
    EXPECT_EQ(NextEvent(), (Event{1, 5, 6, 0x0D}));
    EXPECT_EQ(ReadFile(scratch / "REC.EVT"), "");
}

TEST_F(RecordPlay, AUsedUpOrCutShortPlayFileHandsBackToTheDevices) {
    // With no tail the file ends right after its record; with 5 the rest is too short for a second
    // one and must not become an event.
    for (size_t tail : {0, 5}) {
        const unsigned char rec[] = {0xFF, 0xFF, 0x00, 0x80, 0x02, 0x00, 0x3B, 0xFF, 1, 2, 3, 4, 5};
        WriteFile("PLAY.EVT", std::string(reinterpret_cast<const char*>(rec), 8 + tail));
        OpenPlayFile("D:\\PLAY.EVT");
        // The key is waiting before the first reading, yet the played record comes first. The live
        // event then has the devices' own position, not the played one.
        Play("key x\n");
        // Words taken as they are, negative ones included.
        EXPECT_EQ(NextEvent(), (Event{2, -1, -32768, 0xFF3B})) << tail;
        EXPECT_EQ(NextEvent(), (Event{0, 480, 240, 'x'})) << tail;
    }
}

// A full disk, as a file size limit of 64 records (which leaves room for the captured
// warning): one warning, then the events go on unrecorded.
TEST_F(RecordPlay, AWriteFailureWarnsOnceAndTheRunGoesOnWithoutRecording) {
    constexpr int limit_records = 64, events = 100;
    OpenRecordFile("D:\\FULL.EVT");
    std::string moves;
    for (int i = 0; i < events; ++i) moves += "move 1 0\n";
    Play(moves);
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // 64 records of 8 bytes are 512 bytes. Only the soft limit is lowered, so the process may
    // raise it again afterwards.
    small.rlim_cur = limit_records * 8;
    // A write past the limit raises SIGXFSZ, which by default ends the process; ignored, it lets
    // the write fail with an error instead. It must be set before events are recorded under the
    // limit.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    testing::internal::CaptureStderr();
    Event last{};
    for (int i = 0; i < events; ++i) last = NextEvent();
    std::string err = testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    // 100 moves of one pixel from 480 end at 580, so the events after the 64th weren't lost with
    // the recording.
    EXPECT_EQ(last, (Event{0, 480 + events, 240, 0})) << "every event still came";
    EXPECT_EQ(ReadFile(scratch / "FULL.EVT").size(), limit_records * 8u);
    EXPECT_EQ(err.find("vokpc: warning: the record file"), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // The limit is lifted by now and a write would succeed, so an unchanged size shows that
    // recording was given up for good.
    Play("key a\n");
    NextEvent();
    EXPECT_EQ(ReadFile(scratch / "FULL.EVT").size(), limit_records * 8u) << "recording has stopped";
}

TEST_F(RecordPlay, AFileThatCannotBeOpenedLeavesEventsLive) {
    // Neither failed open may stand in the way: the key typed next still arrives from the devices.
    OpenPlayFile("D:\\MISSING.EVT");
    OpenRecordFile("D:\\NO\\SUCH\\DIR.EVT");
    Play("key z\n");
    EXPECT_EQ(NextEvent(), (Event{0, 480, 240, 'z'}));
}
}  // namespace
