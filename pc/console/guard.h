// The console's guard: a filter between the bytes a program writes and the terminal
// library. The library can be crashed or hung by some sequences and gets a few others
// wrong; the guard passes on only what it takes safely, does itself what it gets wrong,
// and holds a sequence cut at the end of one write until the next.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace pc::console::guard {

// What the guard needs of the terminal behind it.
struct Terminal {
    void* context = nullptr;
    // Bytes the library takes safely: complete sequences and well-formed UTF-8 only.
    void (*write)(void* context, const char* bytes, size_t n) = nullptr;
    // An answer to the program, as the library's own answers go.
    void (*answer)(void* context, const char* bytes, size_t n) = nullptr;
    // The cursor's cell (from 0), once all written before has been taken.
    void (*cursor)(void* context, int& row, int& col) = nullptr;
};

// The character sets designated and shifted in, and whether text is concealed: what
// a cursor save keeps that the library's own restore does not give back, or that the
// guard does itself.
struct Charsets {
    char designation[4][3] = {{'(', 'B', 0}, {')', 'B', 0}, {'*', 'B', 0}, {'+', 'B', 0}};
    uint8_t gl = 0, gr = 1;
    bool concealed = false;
};

class Guard {
public:
    Guard(int rows, int cols) : rows_(rows), cols_(cols), region_bottom_(rows) {}
    // As the terminal is after a reset: nothing held, no state of a program's.
    void reset();
    // Takes a write of any size; passes on what it can now, holds a cut sequence.
    void feed(const Terminal& t, const char* bytes, size_t n);

    // The largest count of parameters the library reads, and the largest number.
    static constexpr int max_params = 16;
    static constexpr unsigned max_number = 65535;
    // The longest control string (OSC, DCS) passed on; a longer one is dropped whole.
    static constexpr size_t max_string = 1024;

private:
    enum class State : uint8_t { ground, utf8, escape, csi, string, string_escape };
    enum class StringKind : uint8_t { osc, dcs, ignored };

    // A control sequence being read: its leader, parameters (each with whether a colon
    // follows it, making the next its sub-parameter), intermediates and final byte.
    struct Csi {
        static constexpr int stored = 64;
        char leader = 0;
        int count = 0;
        uint32_t value[stored];
        bool missing[stored];
        bool colon[stored];
        uint32_t current = 0;
        bool digits = false;  // the parameter being read has digits
        bool any = false;     // any parameter byte came
        char inter[2];
        int inter_count = 0;
        bool bad = false;       // malformed: dropped at its final byte
        bool too_long = false;  // more parameters than stored
    };

    // Ground: text, controls.
    void ground(const Terminal& t, const unsigned char* s, size_t n, size_t& i);
    void control(unsigned char c);
    void print_run(const char* s, size_t n);
    void print_char(const char* utf8, int len, uint32_t code);
    void utf8_byte(unsigned char c);
    // Escape sequences and the character sets.
    void escape_byte(const Terminal& t, unsigned char c);
    void escape_dispatch(unsigned char final);
    void restore_charsets();
    bool sgr_at_once(const Terminal& t, const unsigned char* s, size_t n, size_t& i);
    // Control sequences, each kind by its own function.
    void begin_csi();
    void csi_byte(const Terminal& t, unsigned char c);
    void csi_param(unsigned char c);
    void csi_dispatch(const Terminal& t, unsigned char final);
    void emit_csi(char final, int from, int to);
    void sgr();
    void rep();
    void private_modes(char final);
    void scroll_region();
    void parameters_request(const Terminal& t);
    void cursor_report(const Terminal& t);
    void scroll_columns(const Terminal& t, bool left);
    void soft_reset(const Terminal& t);
    // Control strings.
    void string_byte(unsigned char c);
    void string_end();

    void flush(const Terminal& t);
    uint32_t param(int i, uint32_t otherwise) const {
        return i < csi_.count && !csi_.missing[i] ? csi_.value[i] : otherwise;
    }

    int rows_, cols_;
    State state_ = State::ground;
    bool reprocess_ = false;  // the byte ended a sequence: the ground state takes it
    std::string out_;  // what is to be passed on

    // A UTF-8 sequence begun: its bytes so far and how many it takes.
    unsigned char utf8_[4];
    int utf8_len_ = 0, utf8_need_ = 0;
    // The graphic character printed just before (for REP); empty when the last thing
    // was not one, or one of no width.
    char last_[4];
    int last_len_ = 0, last_width_ = 1;

    // An escape sequence's intermediates.
    char esc_inter_[2];
    int esc_inter_count_ = 0;
    bool esc_bad_ = false;

    Csi csi_;

    StringKind string_kind_ = StringKind::ignored;
    std::string string_;
    bool string_dropped_ = false;

    // What the guard keeps of the terminal's state for its own work.
    bool origin_ = false;     // DECOM: the cursor report counts from the region's top
    int region_top_ = 0;      // the scrolling region's top row
    int region_bottom_ = 0;   // and the row below its bottom (rows_ when whole)
    bool region_set_ = false; // the region is not the whole screen
    Charsets charsets_, saved_charsets_;  // with SGR 8 (text shown blank)
};

}  // namespace pc::console::guard
