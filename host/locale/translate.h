// The host's words in the user's language. Every text the host shows a
// person (--help, its messages, the window's help and title) is English in
// the code, marked for gettext: _("...") where it is said, N_("...") in a
// table whose text is looked up where it is used. xgettext gathers the
// marks into po/mk3.pot; po/<language>.po holds a language's texts, which
// the build compiles into locale/<language>/LC_MESSAGES/mk3.mo beside the
// program (share/locale in an install). Without a catalogue, or in the C
// locale, the English is shown as it is.
#pragma once
#include <string>
#include <vector>

namespace host {

// The text domain of the host's catalogue.
inline constexpr char kTextDomain[] = "mk3";

// The text of msgid in the language chosen, UTF-8; msgid itself when the
// catalogue has none.
const char* Translate(const char* msgid);

// The browser build has no gettext: its page looks the texts up in the
// same catalogue, compiled for it, through this (which gives a text that
// lasts as long as the program). Unset, the English is said.
void SetPageTranslation(const char* (*lookup)(const char* msgid));

// printf's format filled in, as a string; a catalogue's format may take the
// values in another order ("%2$s ... %1$s").
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// How many columns text takes on a terminal: a wide letter (Hangul, the
// CJK ideographs, the full-width forms) two, any other character one.
size_t DisplayWidth(const std::string& text);

// The byte where the first `columns` columns of text end (text's size if
// it is narrower), never inside a character.
size_t ColumnsEnd(const std::string& text, size_t columns);

// text with blanks after it to fill `columns` columns, or one blank after
// it if it is as wide already.
std::string PadTo(const std::string& text, size_t columns);

// The folders the catalogues may be in, for a program at exe_path, most
// likely first: share/locale under an install's prefix (the program in
// games/ or bin/), then locale/ beside it in a build tree.
std::vector<std::string> LocaleFolderCandidates(const std::string& exe_path);

// The first of the folders that holds a catalogue of the host's
// (LANG/LC_MESSAGES/mk3.mo for some language), or "".
std::string CatalogueFolder(const std::vector<std::string>& candidates);

// The language for messages from the user's variables, as gettext reads
// them when the locale exists: LANGUAGE (a list, "ko:en"), unless the
// locale is C or POSIX, and the locale from LC_ALL, else LC_MESSAGES, else
// LANG. "" for the C locale, where the host speaks English.
std::string LanguageList(const char* language, const char* lc_all, const char* lc_messages, const char* lang);

// Chooses the language of the host's messages from the user's variables
// and binds the catalogue in locale_folder (none if empty). A locale that
// the machine has not generated (a fresh system has only C.UTF-8) still
// gives its language: messages then go through C.UTF-8 with LANGUAGE set,
// which gettext honours in any locale but C. Only LC_MESSAGES is set: the
// rest of the C locale, numbers and letters, stays as the program expects.
void SetUpLanguage(const std::string& locale_folder);

}  // namespace host

// gettext's marks, by the names xgettext knows.
#define _(text) ::host::Translate(text)
#define N_(text) text
