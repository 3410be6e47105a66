// kalvo-keys: performs keypad keys on the calculator engine without a window, for scripts and
// tests. The contract is in kHelp below.
#include "ascii.h"
#include "calc_session.h"
#include "key_runner.h"
#include "machine_json.h"
#include "program_console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Written unchanged for --help and -h; the exit statuses 0 to 3 it lists are the values main
// returns below.
constexpr std::string_view kHelp = R"(Usage: kalvo-keys [-save] [--state FILE] [--trace] [--json]
                  [KEY ...]

Performs KEYs on the KALVO calculator without a window, then closes it as the
Escape key does. The calculator starts as the window does: float mode with two
decimals, the comma as decimal separator. KEYs come from the arguments or, when
there are none, from standard input, split at white space.

Keys:
  0-9 A-F . CHS - X + BIN DEC OCT HEX FLO x<>y Rv BSP ++ -- STO RCL ON f g ENTER
  the division key, the euro key, and the aliases / for division, * for X and
  EUR for the euro key
  save         click the save box
  type:TEXT    type TEXT (UTF-8, up to 64 characters) into the display, one
               character at a time
  erase        empty the display as a keyboard delete would
  undo         go back to the machine and display as they were before the
               last key, type:, erase, paste: or bit: that changed them (up
               to 100 steps; save and copy: are not steps, and the save box
               stays as it is); nothing to undo beeps
  redo         go forward again over the last undo; a step after an undo
               drops what redo could reach; nothing to redo beeps
  copy:FORM    copy X as the window's "Copy X as" menu does and print the text
               on its own line; FORM is hex (0x and lower-case digits of the
               64-bit pattern), bin (0b...), oct (0o...), dec, udec (unsigned),
               float (shortest text that reads back as F, with .), char (for
               X from 0 to 255), or shown (what Ctrl+C copies: the form of the
               current mode, as the display shows it, also a number being
               keyed; the other forms copy that number as its commit would
               give it). Nothing to copy beeps
  paste:TEXT   paste TEXT as one number, as Ctrl+V in the window does: an
               integer literal (0x, 0b, 0o or decimal; _ ' or blanks between
               digits ignored, and a C suffix u, l, ll with an optional u; up
               to 64 bits, signed or unsigned), a decimal number with . or ,
               and an exponent but no separator, inf or nan. It enters X
               as RCL does; anything else beeps. Read from standard input,
               TEXT cannot hold white space. TEXT has at most 4096 bytes
  bit:N        click bit N (0-63) of X's bit field: flips that bit of X in
               the BIN, OCT, DEC and HEX modes, beeps in the others
  The g key is disabled, as in the window; so is the save box after -save.

Options:
  -save        tick and lock the save box, as the window's -save does
  --state FILE the state file: read at start (its presence ticks the save
               box); at the close written while the box is ticked, deleted
               while it is clear. Without --state no file is read, written
               or deleted
  --trace      print one line per key:
               KEY<TAB>DISPLAY<TAB>MODE<TAB>PREFIX<TAB>BEEPS
               and each message box as message<TAB>TEXT, each copied text as
               copy<TAB>TEXT; in these fields \ is written \\, TAB \t,
               LF \n, CR \r, other control characters \xHH, and a byte that is
               not UTF-8 as ?
  --json       after the run, print the whole machine (flags, settings,
               texts, stack and registers) as one JSON object; the schema
               is in kalvo-keys(1)
  --help       print this help
  --version    print the version number

Without --trace the output is each message box's text and each copied text as
it appears, then the final display text. Output is UTF-8.

Exit status: 0 when no key beeped, 1 when some key beeped, 2 on a usage error
(an unknown or too long key token names itself on standard error, as does a
standard input that cannot be read, and nothing is done), 3 when the state
file could not be saved or removed (standard error names the file and the
reason) or output could not be written; the keys and the close are still
performed then.

Example:
  kalvo-keys DEC 1 2 ENTER 3 0 +         prints 42
  echo 'HEX 8 ENTER 6 f X' | kalvo-keys --trace
  kalvo-keys paste:0xff copy:hex          prints 0xff, then the display 255,00
)";

// Buffered standard output: a million trace lines must not cost a million writes. Once a write
// fails (a full disk, a pipe whose reader has gone) the rest is dropped: the keys still run and
// the close still saves, and the exit status tells that output was lost.
class COutput {
public:
    // Text is gathered until the buffer reaches 65536 bytes (1 << 16) and is then flushed. Once
    // output is lost, new text is dropped without being buffered.
    void Write(std::string_view text) {
        if (lost_) return;
        buffer_ += text;
        if (buffer_.size() >= 1 << 16) Flush();
    }
    /// Writes out what is buffered; false once any output was lost.
    bool Flush() {
        // The whole buffer goes out in one fwrite followed by an fflush; a short write or a failed
        // flush sets lost_, and nothing ever clears it.
        if (!lost_) {
            lost_ = std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) != buffer_.size() ||
                    std::fflush(stdout) != 0;
        }
        // Cleared even after a loss, so that a long run with a dead pipe does not keep growing the
        // buffer.
        buffer_.clear();
        return !lost_;
    }
    // Lets callers skip building text that would only be dropped, as the trace callback in main
    // does.
    bool Lost() const { return lost_; }

private:
    std::string buffer_;
    bool lost_ = false;
};

constexpr int kStatusLost = 3; // a failed save, or lost output

// Escaped because the token may hold any bytes from standard input, NUL included; the returned 2
// is the usage-error exit status, so callers can return it directly.
int UnknownToken(std::string_view token) {
    const std::string shown = kalvo::EscapeToken(token);
    std::fprintf(stderr, "kalvo-keys: unknown key token '%s' (see kalvo-keys --help)\n",
                 shown.c_str());
    return 2;
}

// Only the first 32 bytes are shown, followed by "..." when the token was cut; a cut through a
// UTF-8 character shows the broken bytes as '?'.
int TooLongToken(std::string_view token) {
    constexpr std::size_t kShown = 32;
    const std::string shown = kalvo::EscapeToken(token.substr(0, kShown));
    std::fprintf(stderr, "kalvo-keys: key token too long: '%s%s' (see kalvo-keys --help)\n",
                 shown.c_str(), token.size() > kShown ? "..." : "");
    return 2;
}

// The message is chosen with CKeyScript::TooLong, so a token refused for its length is reported as
// too long, not as unknown.
int BadToken(std::string_view token) {
    return kalvo::CKeyScript::TooLong(token) ? TooLongToken(token) : UnknownToken(token);
}

// Reads the tokens of standard input in chunks, so that nothing but the packed script grows. A
// token inside a chunk is handed over where it lies; only one cut by a chunk's end is copied,
// and one that grows longer than any token can be ends the reading at once. False, with the
// token, for a token that is unknown or too long; false with readError set (an errno) when
// standard input cannot be read (closed, a folder).
bool ReadStandardInput(kalvo::CKeyScript& script, std::string& badToken, int& readError) {
    std::string token; // the start of a token cut by the end of the previous chunk
    char chunk[1 << 16];
    std::size_t count = 0;
    // The bad token is copied into badToken because the view into chunk becomes invalid at the
    // next fread.
    const auto add = [&](std::string_view whole) {
        if (script.Add(whole)) return true;
        badToken = whole;
        return false;
    };
    // fread returns 0 both at end of input and on an error; ferror below tells the two apart.
    while ((count = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) {
        std::size_t i = 0;
        while (i < count) {
            const std::size_t start = i;
            while (i < count && !kalvo::IsAsciiSpace(chunk[i]))
                ++i;
            const std::string_view piece(chunk + start, i - start);
            if (i == count) { // the token may go on in the next chunk
                token += piece;
                // Bounds the carried token: an endless run of non-space bytes is refused as soon
                // as it is too long for any token, instead of growing without limit.
                if (!kalvo::CKeyScript::MayBegin(token)) {
                    badToken = token;
                    return false;
                }
                break;
            }
            // A carried start is joined with its rest and added as one token, e.g. "ENT" at the
            // end of one chunk and "ER" at the start of the next become ENTER.
            if (!token.empty()) {
                token += piece;
                if (!add(token)) return false;
                token.clear();
            } else if (!piece.empty() && !add(piece)) {
                return false;
            }
            ++i; // the white space that ended it
        }
    }
    // errno was cleared by the caller; EIO stands in when the library set no errno.
    if (std::ferror(stdin)) {
        readError = errno != 0 ? errno : EIO;
        return false;
    }
    // A last token with no white space after it is added here. Empty input returns true and leaves
    // the script empty.
    return token.empty() || add(token);
}

} // namespace

int main(int argc, char** argv) {
    // Done before any argument or key is read or any output is written.
    kalvo::PrepareStandardStreams();
    const std::vector<std::string> args = kalvo::ProgramArguments(argc, argv);
    bool trace = false;
    bool json = false;
    kalvo::SessionOptions options;
    kalvo::StateFileRecord stateFile;
    bool keysInArguments = false;
    kalvo::CKeyScript script;

    // Options and keys may be mixed in any order; every argument that is not an option is taken as
    // a key token.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Help and version end the program at once, even after keys were gathered, and nothing is
        // run.
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            COutput out;
            out.Write(arg == "--version" ? KALVO_KEYS_VERSION "\n" : kHelp);
            return out.Flush() ? 0 : kStatusLost;
        }
        if (arg == "--trace") {
            trace = true;
        } else if (arg == "--json") {
            json = true;
        } else if (kalvo::EqualsNoCase(arg, "-save")) {
            options.saveOption = -1;
        } else if (arg == "--state") {
            // An empty FILE is refused just as a missing one is.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                std::fprintf(stderr, "kalvo-keys: --state needs a FILE (see kalvo-keys --help)\n");
                return 2;
            }
            options.useStateFile = true;
            // The pre-increment consumes the file name, so it is not also read as a key.
            options.statePath = args[++i];
        } else {
            keysInArguments = true;
            // The first bad argument stops everything before any key runs, with exit status 2.
            if (!script.Add(arg)) return BadToken(arg);
        }
    }
    // Standard input is read only when no argument was a key, so "kalvo-keys --trace" alone still
    // reads its keys from standard input.
    if (!keysInArguments) {
        std::string badToken;
        int readError = 0;
        errno = 0;
        if (!ReadStandardInput(script, badToken, readError)) {
            // A readError of 0 means reading worked but a token was refused.
            if (readError == 0) return BadToken(badToken);
            // No keys at all is a usage error, not an empty script that ran.
            std::fprintf(stderr, "kalvo-keys: cannot read the keys from standard input: %s\n",
                         std::strerror(readError));
            return 2;
        }
    }

    // Created before the view so that the callbacks below can capture it by reference.
    COutput out;
    kalvo::CRunnerView view;
    // With --trace a message is escaped and prefixed so that it stays on one line; without --trace
    // it is written as raw UTF-8, line breaks included.
    view.onMessage = [&](std::string_view text) {
        if (trace) {
            out.Write("message\t");
            out.Write(kalvo::EscapeField(kalvo::Latin1ToUtf8(text)));
        } else {
            out.Write(kalvo::Latin1ToUtf8(text));
        }
        out.Write("\n");
    };
    view.onCopy = [&](std::string_view text) {
        if (trace) out.Write("copy\t");
        out.Write(trace ? kalvo::EscapeField(kalvo::Latin1ToUtf8(text))
                        : kalvo::Latin1ToUtf8(text));
        out.Write("\n");
    };
    // InitCalculator may already show message boxes, for example about the state file; these go
    // through onMessage, which is set by now.
    kalvo::CCalcEngine engine(view);
    kalvo::InitCalculator(engine, options, stateFile);

    bool beeped = false;
    // Reused for every key so that a long trace does not allocate a new string per line.
    std::string line;
    script.Run(engine, view, [&](std::string_view token, int beeps) {
        // Any key that beeped at least once makes the exit status 1, unless status 3 outranks it.
        beeped = beeped || beeps > 0;
        // After lost output no line is built, though beeps are still counted.
        if (!trace || out.Lost()) return;
        line.clear();
        line += kalvo::EscapeToken(token);
        line += '\t';
        // Each field is escaped, so a tab or line break in the display cannot split the trace line
        // into extra fields.
        line += kalvo::EscapeField(kalvo::Latin1ToUtf8(view.display));
        line += '\t';
        line += kalvo::EscapeField(kalvo::Latin1ToUtf8(view.mode));
        line += '\t';
        line += kalvo::EscapeField(kalvo::Latin1ToUtf8(view.prefix));
        line += '\t';
        line += std::to_string(beeps);
        line += '\n';
        out.Write(line);
    });

    // Runs even after output was lost, so the state file is still written or removed.
    const kalvo::SaveOutcome saved = kalvo::CloseCalculator(engine, options, stateFile);
    if (!saved.ok) {
        // The verb follows saveChecked: 1 means the close tried to save, any other value means it
        // tried to remove. The path and reason are escaped like tokens.
        std::fprintf(stderr, "kalvo-keys: cannot %s the state file '%s': %s\n",
                     engine.saveChecked == 1 ? "save" : "remove",
                     kalvo::EscapeToken(saved.path).c_str(),
                     kalvo::EscapeToken(saved.reason).c_str());
    }
    // With --trace the last trace line already shows the final display, so it is printed only
    // without --trace.
    if (!trace) {
        out.Write(kalvo::Latin1ToUtf8(view.display));
        out.Write("\n");
    }
    if (json) {
        out.Write(kalvo::MachineJson(engine));
        out.Write("\n");
    }
    // The one final flush writes out everything still buffered.
    const bool written = out.Flush();
    // Status 3 outranks the beep status, e.g. a run that beeped and failed to save exits with 3.
    if (!saved.ok || !written) return kStatusLost;
    return beeped ? 1 : 0;
}
