/*
 * Turns command-line arguments into a RunOptions, or into a message saying why they are refused,
 * and writes the help text. Both work from one table, kOptions, whose rows carry a name, a help
 * line and a small function that sets the option's fields. ParseOptions goes through the arguments
 * from left to right and applies each row as it is met; ValidateOptions comes after it, because
 * rules between options can only be judged once all of them are in. ArgumentsForAnotherSession
 * looks the same table up to tell options from their values when a next run is set up. The word
 * tables for speed and scale serve parsing, error messages and help alike, so a new word is added
 * in one place.
 */
#include "host/front/options.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "host/capture/capture.h"
#include "host/display/window_keys.h"
#include "host/ending/exit_status.h"
#include "host/front/user_folders.h"
#include "host/locale/translate.h"

namespace host {

const char kProgramTitle[] = MK3_TITLE;

namespace {

// A refusal: says why in error, and answers false.
bool Refuse(std::string& error, std::string why) {
    error = std::move(why);
    return false;
}

// Reads the whole of text as a decimal number from low to high. strtoll gives 0 and no error for
// an empty text, so that is refused first; errno is cleared because strtoll sets it on overflow
// but does not reset it. "12x" fails because end stops at the x. value is written even when the
// answer is false, so callers use it only after true.
bool ParseNumber(const std::string& text, long long low, long long high, long long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && value >= low && value <= high;
}

// Milliseconds in, microseconds out: "1500" gives 1500000. The upper limit keeps the product at
// 10^14 at most, far inside 64 bits. us is left as it was when the text is refused.
bool ParseMilliseconds(const std::string& text, uint64_t& us) {
    long long number = 0;
    if (!ParseNumber(text, 0, 100000000000LL, number)) return false;
    us = static_cast<uint64_t>(number) * 1000;
    return true;
}

// The %c at the end is there to catch anything after the seconds: "12:00:00x" fills four fields
// instead of three and is refused, as is "12:00" with two. Leading zeros are not required.
// "01:02:03" gives 3600 + 120 + 3 = 3723, and the largest result is 86399. seconds is set only on
// success.
bool ParseClock(const std::string& text, int& seconds) {
    int h, m, s;
    char tail;
    if (std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &m, &s, &tail) != 3) return false;
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return false;
    seconds = h * 3600 + m * 60 + s;
    return true;
}

// A word that names a value of an option or a setting.
template <typename Value>
struct Word {
    const char* text;
    Value value;
};

// Each value's name, then any old name of it, which is read but never
// written or shown.
const Word<Speed> kSpeedWords[] = {
    {"original", Speed::kOriginal},
    {"unpaced", Speed::kUnpaced},
    {"instant", Speed::kUnpaced},
};
const Word<ScaleMode> kScaleWords[] = {
    {"fit", ScaleMode::kFit},
    {"integer", ScaleMode::kInteger},
};

// The match is exact, case included. An old name gives the same value as the current one:
// "instant" and "unpaced" both give Speed::kUnpaced. No match gives nullopt, which lets the caller
// word its own refusal.
template <typename Value, size_t N>
std::optional<Value> ValueOf(const Word<Value> (&words)[N], const std::string& text) {
    for (const Word<Value>& word : words)
        if (text == word.text) return word.value;
    return std::nullopt;
}

// The first word of value in the table: its name.
template <typename Value, size_t N>
const Word<Value>* NameOf(const Word<Value> (&words)[N], Value value) {
    for (const Word<Value>& word : words)
        if (word.value == value) return &word;
    return nullptr;
}

// Joins the current names only. A word is kept when NameOf finds that very row for its value,
// compared by address: for "instant" NameOf answers the "unpaced" row, so it is passed over and
// the speeds come out as "original|unpaced". The order of rows with the same value therefore
// matters.
template <typename Value, size_t N>
std::string ChoicesOf(const Word<Value> (&words)[N], const char* between) {
    std::string out;
    for (const Word<Value>& word : words)
        if (NameOf(words, word.value) == &word) out += (out.empty() ? "" : between) + std::string(word.text);
    return out;
}

// The arguments of --speed and --scale in the option table and --help.
const std::string kSpeedArgument = ChoicesOf(kSpeedWords, "|");
// These two strings must be defined above kOptions: objects of one source file are initialised in
// order, and the table keeps their c_str() pointers. They are const, so the pointers hold for the
// life of the program.
const std::string kScaleArgument = ChoicesOf(kScaleWords, "|");

// One row of the option table. apply is a plain function pointer, so the lambdas in the table
// capture nothing and work only on the RunOptions they are handed.
struct Option {
    const char* name;
    const char* argument;  // nullptr for a flag
    // Kept untranslated: the table is filled before main() runs, and so before the language is set
    // up. HelpText translates it when the help is written.
    const char* help;
    // Only noted while parsing, and judged in ValidateOptions, since --headless may come later on
    // the command line than the option that needs it.
    bool headless_only;
    // Sets what the option means; false, with what is wrong with value in
    // error, when it cannot.
    bool (*apply)(RunOptions& o, const std::string& value, std::string& error);
    // Whether an empty value means something (no adapter); for every other
    // option it names nothing and is refused, rather than taken as the
    // option left out.
    bool empty_value_means = false;
};

// Every option, once: its name, its argument, its help line and what it sets.
const Option kOptions[] = {
    {"--data", "DIR",
     N_("folder to read the data files from; FACE.DAT, screenshots and recordings go there too unless --save-dir "
        "says otherwise (default: below)"),
     false,
     [](RunOptions& o, const std::string& v, std::string&) {
         o.data_dir = v;
         return true;
     }},
    {"--save-dir", "DIR",
     N_("folder to write FACE.DAT, screenshots and recordings to, made if missing (default: below)"), false,
     [](RunOptions& o, const std::string& v, std::string&) {
         o.save_dir = v;
         return true;
     }},
    {"--headless", nullptr, N_("no window: a virtual clock, as fast as the machine allows"), false,
     [](RunOptions& o, const std::string&, std::string&) {
         o.headless = true;
         return true;
     }},
    {"--mouse", "FILE|LINK",
     N_("play the pointer script FILE (see Mouse scripts below), or the session of a share link (the page's whole "
        "address ending in #s=..., or the part from #s=); in a window the mouse takes over after it"),
     false,
     [](RunOptions& o, const std::string& v, std::string&) {
         o.mouse_path = v;
         return true;
     }},
    {"--demo", nullptr, N_("play a built-in session by itself"), false,
     [](RunOptions& o, const std::string&, std::string&) {
         o.demo = true;
         return true;
     }},
    {"--speed", kSpeedArgument.c_str(),
     N_("window: drawing takes the period hardware's time (original, the default) or none, the program's own pauses "
        "kept (unpaced; 'instant' is an old name for it)"),
     false,
     [](RunOptions& o, const std::string& v, std::string& error) {
         const std::optional<Speed> speed = SpeedNamed(v);
         if (!speed)
             return Refuse(error, Format(_("bad --speed '%s', want %s"), v.c_str(), SpeedNames(_(" or ")).c_str()));
         o.speed = *speed;
         // Tells ValidateOptions that the speed was asked for, so that a headless run refuses an
         // explicit "--speed original" but not a command line that says nothing of speed.
         o.speed_given = true;
         return true;
     }},
    {"--scale", kScaleArgument.c_str(),
     N_("window: the picture as large as fits, sharp (fit, the default), or at whole-number scales only (integer)"),
     false,
     [](RunOptions& o, const std::string& v, std::string& error) {
         const std::optional<ScaleMode> scale = ScaleNamed(v);
         if (!scale)
             return Refuse(error, Format(_("bad --scale '%s', want %s"), v.c_str(), ScaleNames(_(" or ")).c_str()));
         o.scale = *scale;
         o.scale_given = true;
         return true;
     }},
    {"--fullscreen", nullptr, N_("window: start this run in full screen (F11 leaves it)"), false,
     [](RunOptions& o, const std::string&, std::string&) {
         // --fullscreen and --windowed set the same field, so when both are given the later one
         // counts.
         o.fullscreen = true;
         return true;
     }},
    {"--windowed", nullptr, N_("window: start this run in a window (F11 fills the screen)"), false,
     [](RunOptions& o, const std::string&, std::string&) {
         o.fullscreen = false;
         return true;
     }},
    {"--captions", nullptr,
     N_("English captions of the Korean texts: in the window's line under the picture, on from the start (C "
        "switches them; without this, on unless the language is Korean), and burnt into --record's recording"),
     false,
     [](RunOptions& o, const std::string&, std::string&) {
         o.captions = true;
         return true;
     }},
    {"--save-session", "FILE",
     N_("write the session played, the pointer as the program read it, to FILE as a pointer script that --headless "
        "--mouse FILE replays; a window keeps each session as last-session.txt where FACE.DAT goes"),
     false,
     [](RunOptions& o, const std::string& v, std::string&) {
         o.save_session_path = v;
         return true;
     }},
    {"--trace", "FILE", N_("write one line per event: 'MICROSECONDS EVENT ARGS'"), false,
     [](RunOptions& o, const std::string& v, std::string&) {
         o.trace_path = v;
         return true;
     }},
    {"--snap", "DIR", N_("write a PNG at every scene entry and at the end, and text.txt at the end"), false,
     [](RunOptions& o, const std::string& v, std::string&) {
         o.snap_dir = v;
         return true;
     }},
    {"--snap-at", "MS[,MS...]", N_("more PNGs at these times in milliseconds (needs --snap)"), false,
     [](RunOptions& o, const std::string& v, std::string& error) {
         // The times gather over repeated --snap-at options, which is why the whole list is sorted
         // after each: "500,200" becomes 200000, 500000. An empty item between two commas is
         // refused by ParseNumber. Equal times are both kept.
         std::stringstream list(v);
         std::string item;
         long long number = 0;
         while (std::getline(list, item, ',')) {
             if (!ParseNumber(item, 0, 100000000000LL, number))
                 return Refuse(error, Format(_("bad --snap-at time '%s'"), item.c_str()));
             o.snap_at_us.push_back(static_cast<uint64_t>(number) * 1000);
         }
         std::sort(o.snap_at_us.begin(), o.snap_at_us.end());
         return true;
     }},
    {"--record", "FILE",
     // The formats are filled in where the help is written.
     N_("headless: record the run's pictures to FILE: %s"), true,
     [](RunOptions& o, const std::string& v, std::string&) {
         o.record_path = v;
         return true;
     }},
    {"--record-from", "MS", N_("start the recording this many milliseconds into the run (default 0)"), false,
     [](RunOptions& o, const std::string& v, std::string& error) {
         if (!ParseMilliseconds(v, o.record_from_us))
             return Refuse(error, Format(_("bad --record-from time '%s'"), v.c_str()));
         // "--record-from 0" leaves the same time as no option at all, so the time alone cannot
         // show that a cut was asked for. ValidateOptions needs this to refuse a cut without
         // --record.
         o.record_cut_given = true;
         return true;
     }},
    {"--record-to", "MS", N_("end the recording at this time in milliseconds (default: at the end of the run)"), false,
     [](RunOptions& o, const std::string& v, std::string& error) {
         uint64_t us = 0;
         if (!ParseMilliseconds(v, us)) return Refuse(error, Format(_("bad --record-to time '%s'"), v.c_str()));
         // Set only when the option is given: left empty, the recording goes on to the end of the
         // run, which a time of 0 could not express.
         o.record_to_us = us;
         o.record_cut_given = true;
         return true;
     }},
    {"--clock", "HH:MM:SS", N_("headless: time of day at program start (default 12:00:00)"), true,
     [](RunOptions& o, const std::string& v, std::string& error) {
         if (!ParseClock(v, o.headless_settings.clock_start_seconds))
             return Refuse(error, Format(_("bad --clock '%s', want HH:MM:SS"), v.c_str()));
         return true;
     }},
    {"--adapter", "NAME", N_("headless: the display adapter the start-up check sees (default VGA; '' for none)"), true,
     [](RunOptions& o, const std::string& v, std::string&) {
         o.headless_settings.adapter = v;
         return true;
     },
     true},
    {"--no-mouse", nullptr, N_("headless: act as if no mouse driver were installed"), true,
     [](RunOptions& o, const std::string&, std::string&) {
         o.headless_settings.mouse_installed = false;
         return true;
     }},
    {"--free-memory", "BYTES", N_("headless: the free memory the start-up check sees"), true,
     [](RunOptions& o, const std::string& v, std::string& error) {
         long long number = 0;
         if (!ParseNumber(v, 0, INT32_MAX, number))
             return Refuse(error, Format(_("bad --free-memory '%s'"), v.c_str()));
         // The cast loses nothing, because the range just checked ends at INT32_MAX.
         o.headless_settings.free_memory = static_cast<int32_t>(number);
         return true;
     }},
    {"--share-link", "FILE", N_("print the share link of the pointer script FILE (a kept session, say) and end"), false,
     [](RunOptions& o, const std::string& v, std::string&) {
         o.request = Request::kShareLink;
         o.share_link_path = v;
         return true;
     }},
    {"--help", nullptr, N_("show this help"), false,
     [](RunOptions& o, const std::string&, std::string&) {
         o.request = Request::kHelp;
         return true;
     }},
    {"--version", nullptr, N_("show the version"), false,
     [](RunOptions& o, const std::string&, std::string&) {
         o.request = Request::kVersion;
         return true;
     }},
};

// The short forms, each of an option of the table.
const std::pair<const char*, const char*> kShortNames[] = {{"-h", "--help"}};

// Turns a short name into its long one, then looks for an exact match. A shortened name such as
// "--full" is not accepted here; NearestOption only suggests what it may have meant. The pointer
// leads into the static table and stays valid; nullptr means no such option.
const Option* FindOption(const std::string& name) {
    std::string full = name;
    for (auto [short_name, long_name] : kShortNames)
        if (name == short_name) full = long_name;
    for (const Option& o : kOptions)
        if (full == o.name) return &o;
    return nullptr;
}

// "-h, --help" for an option with a short form, else its name.
std::string NamesOf(const Option& o) {
    // One side is made a std::string so that the letters are compared: both are char pointers, and
    // == on those would compare addresses.
    for (auto [short_name, long_name] : kShortNames)
        if (std::string(long_name) == o.name) return std::string(short_name) + ", " + o.name;
    return o.name;
}

// How many single-character edits (insert, delete, replace, swap of two
// neighbours) turn a into b.
size_t EditDistance(const std::string& a, const std::string& b) {
    // d[i][j] is the number of edits between the first i characters of a and the first j of b. The
    // first row and column are the cost of building from, or cutting down to, nothing; each other
    // cell needs only cells already filled, and the last one is the answer.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            // In order: drop a character of a, add one of b, or go on from both, which costs 1
            // only if the two characters differ.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            // Two neighbours the wrong way round count as one edit, not two replacements: "--hlep"
            // is 1 away from "--help". The cell two back on both sides is read, hence the check
            // that i and j are above 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// The option a mistyped name most likely meant: the nearest within two
// edits (one for a short name), or the one it is the start of; "" when
// none is near.
std::string NearestOption(const std::string& name) {
    std::string best;
    // This is the first distance that is too far, as the comparison below is strict: names of up
    // to five characters, dashes counted, may be 1 edit away, longer ones 2.
    size_t best_distance = name.size() <= 5 ? 2 : 3;
    for (const Option& o : kOptions) {
        const std::string real = o.name;
        size_t distance = EditDistance(name, real);
        // "--full" for "--fullscreen": a start that names one option alone.
        if (name.size() >= 4 && real.rfind(name, 0) == 0) distance = std::min<size_t>(distance, 1);
        // Being strict also settles ties in favour of the earlier row. "--sn" begins both --snap
        // and --snap-at, each then at distance 1, and --snap is suggested because it stands first
        // in the table.
        if (distance < best_distance) {
            best = real;
            best_distance = distance;
        }
    }
    return best;
}

// Read from the table, so an option newly marked headless_only appears in the refusal by itself.
// The last name is joined with "and", the others with commas: three names a, b and c come out as
// "a, b and c".
std::string HeadlessOnlyNames() {
    std::vector<std::string> names;
    for (const Option& o : kOptions)
        if (o.headless_only) names.push_back(o.name);
    std::string out;
    for (size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? _(" and ") : ", ") + names[i];
    return out;
}

}  // namespace

std::optional<Speed> SpeedNamed(const std::string& word) { return ValueOf(kSpeedWords, word); }
std::optional<ScaleMode> ScaleNamed(const std::string& word) { return ValueOf(kScaleWords, word); }
// NameOf's answer is used without a check, here and in ScaleName, so each value of Speed and
// ScaleMode needs a row in its word table.
const char* SpeedName(Speed speed) { return NameOf(kSpeedWords, speed)->text; }
const char* ScaleName(ScaleMode scale) { return NameOf(kScaleWords, scale)->text; }
std::string SpeedNames(const char* between) { return ChoicesOf(kSpeedWords, between); }
std::string ScaleNames(const char* between) { return ChoicesOf(kScaleWords, between); }

// Builds the next run's command line from this one's. With "--mouse a.txt --scale fit" and an
// empty mouse the result is "--scale fit"; with mouse "b.txt" it is "--scale fit --mouse b.txt".
// Options that depend on a dropped one go too: a --snap-at left without its --snap would make
// ValidateOptions refuse the next run, and so would --demo beside the new --mouse.
std::vector<std::string> ArgumentsForAnotherSession(const std::vector<std::string>& args, const std::string& mouse) {
    std::vector<std::string> kept;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Without a '=' find gives npos and substr takes the whole argument, so name equals arg
        // exactly when no value is written inside it. The test for a following value relies on
        // that.
        const std::string name = arg.substr(0, arg.find('='));
        const Option* option = FindOption(name);
        // Its value goes with it (a value may look like an option).
        const bool value_follows = option && option->argument && name == arg && i + 1 < args.size();
        // What this run was to write (a trace, snapshots, its session) is
        // not written over by the next.
        static const char* const kThisRunsOwn[] = {"--mouse",  "--demo",        "--trace",
                                                   "--snap",   "--snap-at",     "--save-session",
                                                   "--record", "--record-from", "--record-to"};
        if (std::find(std::begin(kThisRunsOwn), std::end(kThisRunsOwn), name) == std::end(kThisRunsOwn)) {
            kept.push_back(arg);
            if (value_follows) kept.push_back(args[i + 1]);
        }
        // Steps over the value whether the option was kept or dropped; otherwise it would be
        // looked at as an option in the next round.
        if (value_follows) ++i;
    }
    if (!mouse.empty()) {
        kept.push_back("--mouse");
        kept.push_back(mouse);
    }
    return kept;
}

// Applies the options as they come, so a repeated one usually overwrites the earlier value. It
// stops at the first thing wrong, with error set and options possibly half filled, and the caller
// must not run with them then. On success the options are still unchecked against each other:
// ValidateOptions does that.
bool ParseOptions(const std::vector<std::string>& args, RunOptions& options, std::string& error) {
    // --help and --version answer alone: with anything else the command
    // line is a mix that may not mean what was meant, and is refused.
    std::string answer_alone;
    // How many arguments the lone option takes up: 2 for "--share-link a.txt", 1 for
    // "--share-link=a.txt" and for flags. Any more on the command line means something else was
    // given with it.
    size_t answer_arguments = 1;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        const size_t eq = arg.find('=');
        bool inline_value = false;
        // Only long options take a value after '='. The split is at the first one, so
        // "--mouse=a=b" gives the value "a=b", which a link with "#s=" in it depends on.
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inline_value = true;
        }
        // The program takes no file or word of its own, only options.
        if (arg.empty() || arg[0] != '-' || arg == "-")
            return Refuse(error, Format(_("unexpected argument '%s'"), arg.c_str()));
        const Option* option = FindOption(arg);
        if (!option) {
            const std::string nearest = NearestOption(arg);
            return Refuse(error, nearest.empty() ? Format(_("unknown option '%s'"), arg.c_str())
                                                 : Format(_("unknown option '%s' (did you mean %s?)"), arg.c_str(),
                                                          nearest.c_str()));
        }
        // The next argument is the value whatever it looks like: after "--trace", "--demo" is a
        // file name and not the option. ArgumentsForAnotherSession counts in the same way, and the
        // two must stay in step.
        if (option->argument && !inline_value) {
            if (i + 1 >= args.size())
                return Refuse(error, Format(_("option '%s' needs %s"), arg.c_str(), option->argument));
            value = args[++i];
        } else if (!option->argument && inline_value) {
            return Refuse(error, Format(_("option '%s' takes no value"), arg.c_str()));
        }
        // Catches both "--trace=" and "--trace" followed by an empty argument. --adapter is let
        // through, since its empty value stands for no adapter.
        if (option->argument && value.empty() && !option->empty_value_means)
            return Refuse(error, Format(_("option '%s' needs %s, not an empty value"), arg.c_str(), option->argument));
        if (!option->apply(options, value, error)) return false;
        if (option->headless_only) options.headless_only_given = true;
        // Only the first such option is remembered. In "--help --version" the request ends as the
        // version, but the two arguments exceed the one that --help may have, and the line is
        // refused.
        if (options.request != Request::kRun && answer_alone.empty()) {
            answer_alone = arg;
            // "--share-link FILE" is two arguments, and all.
            answer_arguments = option->argument && !inline_value ? 2 : 1;
        }
    }
    // Checked after the loop because the other arguments may stand before or after: "--demo
    // --help" and "--help --demo" are both refused.
    if (!answer_alone.empty() && args.size() > answer_arguments)
        return Refuse(error, Format(_("'%s' goes alone, without other arguments"), answer_alone.c_str()));
    return true;
}

// Checks the rules between options and names only the first one broken. It also settles the speed
// of a headless run, which is why options is not const. RunOnce calls it only for a real run,
// after help, version and share link have been answered.
bool ValidateOptions(RunOptions& options, std::string& error) {
    // Comes before the general headless test, which would catch --record too, because this message
    // can point to the key that records in the window.
    if (!options.record_path.empty() && !options.headless)
        return Refuse(error, _("--record needs --headless; in the window, Ctrl+F12 records what it shows"));
    if (options.headless_only_given && !options.headless)
        return Refuse(error, Format(_("%s need --headless"), HeadlessOnlyNames().c_str()));
    if (options.headless && options.speed_given && options.speed == Speed::kOriginal)
        return Refuse(error, _("--speed original needs the window; headless runs are always unpaced"));
    // Must follow the test above: set any earlier, the speed would hide that "--speed original"
    // had been asked for.
    if (options.headless) options.speed = Speed::kUnpaced;
    if (!options.snap_at_us.empty() && options.snap_dir.empty()) return Refuse(error, _("--snap-at needs --snap"));
    if (options.demo && !options.mouse_path.empty())
        return Refuse(error, _("--demo plays its own session; leave out --mouse"));
    if (options.record_cut_given && options.record_path.empty())
        return Refuse(error, _("--record-from and --record-to need --record"));
    if (!options.record_path.empty() && !RecordFormatOf(options.record_path))
        return Refuse(error, Format(_("cannot tell how to record '%s': give a %s name"), options.record_path.c_str(),
                                    RecordExtensionList().c_str()));
    // An end equal to the start is refused as well, since nothing would lie between them. Both
    // times were read as whole milliseconds, so dividing by 1000 prints exactly what the user
    // typed.
    if (options.record_to_us && *options.record_to_us <= options.record_from_us)
        return Refuse(error, Format(_("--record-to %llu is not after --record-from %llu"),
                                    static_cast<unsigned long long>(*options.record_to_us / 1000),
                                    static_cast<unsigned long long>(options.record_from_us / 1000)));
    // With nothing to move the pointer, a headless run would only wait on
    // the first board until the overrun guard stops it.
    if (options.headless && options.mouse_path.empty() && !options.demo)
        return Refuse(error, _("--headless needs --mouse FILE (a pointer script) or --demo (the built-in session)"));
    return true;
}

// Breaks each line of block that is wider than width and indents the rest to where its text began.
// In "  --data DIR    text" the gap starts at 12 and the text at 16, so continuation lines begin
// with 16 blanks. A line without such a gap continues at its own indent, and lines that fit pass
// unchanged.
std::string FitHelpLines(const std::string& block, size_t width) {
    std::istringstream lines(block);
    std::string out;
    for (std::string line; std::getline(lines, line);) {
        // The text's column: after the first gap of two blanks or more that
        // follows the left column ("  --data DIR    text"), else the indent.
        const size_t indent = line.find_first_not_of(' ');
        size_t column = indent == std::string::npos ? 0 : indent;
        const size_t gap = indent == std::string::npos ? std::string::npos : line.find("  ", indent);
        // Blanks at the end of a line look like a gap too, but no text follows them, so the column
        // stays at the indent.
        if (gap != std::string::npos && line.find_first_not_of(' ', gap) != std::string::npos)
            column = line.find_first_not_of(' ', gap);
        // Broken at the last blank that fits, past the text's column; a
        // word longer than the line (a long path) stands on its own.
        // Measured in columns: a Hangul letter takes two.
        const size_t column_width = DisplayWidth(line.substr(0, column));
        while (DisplayWidth(line) > width) {
            const size_t end = ColumnsEnd(line, width);
            size_t cut = line.rfind(' ', end);
            // A blank inside the indent or left column is no place to break: cutting there on a
            // continuation line would put the same line back and loop for good. The first blank
            // after the limit is taken instead, which lets a long word stick out.
            if (cut == std::string::npos || cut <= column) cut = line.find(' ', end);
            const size_t next = cut == std::string::npos ? cut : line.find_first_not_of(' ', cut);
            // No blank is left to break at, or only blanks follow it: the rest is written as it
            // is, even if too wide.
            if (next == std::string::npos) break;
            out += line.substr(0, cut) + "\n";
            line = std::string(column_width, ' ') + line.substr(next);
            // From here on the line starts with plain blanks, one byte to a column, so the byte
            // position and the measured width are the same. On the first pass they may differ,
            // when the left part holds Hangul.
            column = column_width;
        }
        out += line + "\n";
    }
    return out;
}

std::string HelpText() {
    std::string options;
    for (const Option& o : kOptions) {
        // The left part holds single blanks only, as in "-h, --help" or "--data DIR". FitHelpLines
        // takes the first double blank as the start of the help column, so an argument text with
        // two blanks in a row would shift the wrapping.
        const std::string left = NamesOf(o) + (o.argument ? std::string(" ") + o.argument : "");
        // Only the --record row has a %s, for the list of formats. The others do not go through
        // Format, so a percent sign in them would be printed as it stands.
        const std::string help = std::string(o.help).find("%s") == std::string::npos
                                     ? _(o.help)
                                     : Format(_(o.help), RecordFormatsHelp().c_str());
        options += "  " + PadTo(left, 27) + help + "\n";
    }
    std::string out = std::string(_("Usage: mk3 [OPTION]...")) + "\n" + kProgramTitle + "\n\n" + FitHelpLines(options);
    out +=
        "\n" + FitHelpLines(_("Mouse scripts (--mouse):")) +
        FitHelpLines(
            "  " +
            std::string(_(
                "One line for each change of the pointer: DELAY_MS X Y BUTTONS, the delay in milliseconds counted from "
                "the "
                "line before, X 0..639, Y 0..479, BUTTONS the sum of 1 (left), 2 (right) and 4 (middle) held down; a # "
                "starts a comment, on a line of its own or after a pointer line. The program reads the pointer now and "
                "then, "
                "not at every change, so a press must be held until it is read: 300 ms, as the built-in session holds "
                "each, "
                "is safe. A script runs an hour at most (its delays added up); a longer one, or a file that is not a "
                "regular file of at most 8 MiB, is refused.")));
    out += "\n" + FitHelpLines(_("Outputs (--trace, --record, --save-session, --snap):")) +
           FitHelpLines("  " + std::string(_("An existing file of the name is replaced, whole, once the new one is "
                                             "complete; through a symbolic link, the file it names is replaced and the "
                                             "link stays. One that fails leaves the old file as it was. A device or a "
                                             "FIFO (/dev/stdout, /dev/null) is written through, never replaced.")));
    out += "\n" + FitHelpLines(_("Keys in the window:")) + FitHelpLines(WindowKeysHelp());
    out +=
        "\n" + FitHelpLines(_("Kept between runs:")) +
        FitHelpLines(
            "  " +
            std::string(_(
                "Options apply to their run alone and are never kept. F11's last choice of full screen or a window is "
                "kept in $XDG_CONFIG_HOME/mk3/mk3.conf (by default ~/.config/mk3/mk3.conf) for the next runs; the "
                "scale "
                "and the speed may be written there by hand. The command line wins over the file.")));
    return out + "\n" + FoldersHelp(DefaultDataFolder(), DefaultUserFolder(), DefaultNoUserFolderReason()) + "\n" +
           FitHelpLines(ExitStatusHelp());
}

}  // namespace host
