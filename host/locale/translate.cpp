/*
 * Looks up the host's messages, fills in their values, measures them in terminal columns and sets
 * their language. Translate asks gettext, or the page's function in an Emscripten build.
 * SetUpLanguage chooses the locale and binds the folder it is given, which CatalogueFolder can
 * pick from LocaleFolderCandidates. DisplayWidth, ColumnsEnd and PadTo rest on one UTF-8 decoder,
 * so their widths agree.
 */
#include "host/locale/translate.h"

#include <algorithm>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#ifndef __EMSCRIPTEN__
#include <libintl.h>
#endif

namespace fs = std::filesystem;

namespace host {

namespace {
const char* (*g_page_translation)(const char* msgid) = nullptr;
}  // namespace

void SetPageTranslation(const char* (*lookup)(const char* msgid)) { g_page_translation = lookup; }

const char* Translate(const char* msgid) {
#ifdef __EMSCRIPTEN__
    return g_page_translation != nullptr ? g_page_translation(msgid) : msgid;
#else
    return dgettext(kTextDomain, msgid);
#endif
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up args, so the writing pass needs a copy taken before it.
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    // The size leaves out the ending zero: "12 boards" measures 9, and the bound of 10 lets the
    // zero land on the string's own terminator. A negative size, a failed format, gives "".
    if (size > 0) std::vsnprintf(out.data(), out.size() + 1, format, again);
    va_end(again);
    return out;
}

namespace {

// The next character of text from at, moving at past it: its code point and
// its width in columns.
int NextCharacterWidth(const std::string& text, size_t& at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    // The lead byte's high bits give the length; a stray byte counts as one character, so the
    // callers' loops still move on. Bytes ED 95 9C give length 3 and code D55C, a Hangul syllable
    // two columns wide.
    const size_t length = byte < 0x80 ? 1 : byte >> 5 == 6 ? 2 : byte >> 4 == 14 ? 3 : byte >> 3 == 30 ? 4 : 1;
    char32_t code = length == 1 ? byte : byte & (0x7F >> length);
    for (size_t i = 1; i < length && at + i < text.size(); ++i)
        code = code << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    at = std::min(text.size(), at + length);
    const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                      (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                      (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
                      (code >= 0xFFE0 && code <= 0xFFE6);
    return wide ? 2 : 1;
}

}  // namespace

size_t DisplayWidth(const std::string& text) {
    size_t columns = 0;
    for (size_t at = 0; at < text.size();) columns += NextCharacterWidth(text, at);
    return columns;
}

size_t ColumnsEnd(const std::string& text, size_t columns) {
    size_t used = 0;
    for (size_t at = 0; at < text.size();) {
        size_t next = at;
        used += NextCharacterWidth(text, next);
        // A character that would cross the limit is left out whole: with 3 columns and two Hangul
        // syllables, the second brings used to 4 and the answer is byte 3.
        if (used > columns) return at;
        at = next;
    }
    return text.size();
}

std::string PadTo(const std::string& text, size_t columns) {
    const size_t width = DisplayWidth(text);
    return text + std::string(width < columns ? columns - width : 1, ' ');
}

std::vector<std::string> LocaleFolderCandidates(const std::string& exe_path) {
    const fs::path exe(exe_path);
    if (exe_path.empty() || !exe.is_absolute() || !exe.has_parent_path()) return {};
    const fs::path dir = exe.parent_path();
    return {(dir.parent_path() / "share" / "locale").lexically_normal().string(),
            (dir / "locale").lexically_normal().string()};
}

std::string CatalogueFolder(const std::vector<std::string>& candidates) {
    for (const std::string& folder : candidates) {
        std::error_code ec;
        // A language without the file may leave an error in ec, but increment sets ec afresh
        // before the loop tests it. A folder that cannot be opened is passed over.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (fs::is_regular_file(it->path() / "LC_MESSAGES" / (std::string(kTextDomain) + ".mo"), ec)) return folder;
    }
    return "";
}

namespace {

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

bool IsCLocale(const std::string& name) {
    return name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0 || name.rfind("POSIX.", 0) == 0;
}

}  // namespace

std::string LanguageList(const char* language, const char* lc_all, const char* lc_messages, const char* lang) {
    const char* locale = Set(lc_all) ? lc_all : Set(lc_messages) ? lc_messages : Set(lang) ? lang : "";
    // Tested before LANGUAGE, so LANG=C with LANGUAGE=ko gives "", while LANG=de_DE.UTF-8 with
    // LANGUAGE=ko:en gives "ko:en".
    if (!Set(locale) || IsCLocale(locale)) return "";
    if (Set(language)) return language;
    return locale;
}

void SetUpLanguage(const std::string& locale_folder) {
#ifndef __EMSCRIPTEN__
    const std::string wanted =
        LanguageList(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    if (!wanted.empty()) {
        const char* got = std::setlocale(LC_MESSAGES, "");
        // glibc's gettext reads LANGUAGE in any locale but C; where the
        // user's locale is missing, C.UTF-8 (which every glibc has) stands
        // in for it, and LANGUAGE says the language.
        if (got == nullptr || IsCLocale(got)) {
            // With LANG=ko_KR.UTF-8 not generated and LANGUAGE unset, LANGUAGE becomes
            // ko_KR.UTF-8. Where LANGUAGE was set, wanted already holds its value, so overwriting
            // keeps the user's list.
            if (std::setlocale(LC_MESSAGES, "C.UTF-8") != nullptr) setenv("LANGUAGE", wanted.c_str(), 1);
        }
    }
    if (!locale_folder.empty()) bindtextdomain(kTextDomain, locale_folder.c_str());
    // Only LC_MESSAGES is set here, so without this gettext would convert texts to the character
    // set of LC_CTYPE, while the width functions decode UTF-8.
    bind_textdomain_codeset(kTextDomain, "UTF-8");
#else
    (void)locale_folder;
#endif
}

}  // namespace host
