// The page's words in the visitor's language. Every text the page shows is
// English in its script, marked _('...') for xgettext, which gathers them
// into po/mk3.pot with the host's; each language's catalogue (po/ko.po)
// holds its texts, which the packer compiles for the page (pack_page.mjs):
// the page's own texts into this script (MK3_PAGE_WORDS), the host's,
// which the program says once it runs, into its package beside the
// program. The language is the one the bar last chose, else the browser's
// (navigator.language); without a catalogue, English.
//
// A message with values is one format, filled in by format(): "%s" takes
// the next value, "%2$s" the second, so that a language may order them.

// { "ko": { "English": "Korean", ... } }, from the packer.
// (Named once: esbuild puts the whole object wherever it is named.)
var kPageWords = MK3_PAGE_WORDS;
export var kLanguages = ['en'].concat(Object.keys(kPageWords).sort());

function chosenLanguage() {
  var saved = null;
  try { saved = localStorage.getItem('mk3.language'); } catch (e) {}
  if (saved && kLanguages.indexOf(saved) >= 0) return saved;
  var browser = String(navigator.language || 'en').toLowerCase().split('-')[0];
  return kLanguages.indexOf(browser) >= 0 ? browser : 'en';
}
export var language = chosenLanguage();
document.documentElement.lang = language;
// The served site's manifest in the page's language (pack_page.mjs).
var manifestLink = document.querySelector('link[rel="manifest"]');
if (manifestLink && language !== 'en') manifestLink.href = 'manifest.' + language + '.webmanifest';
var words = Object.assign({}, kPageWords[language] || {});

export function _(text) {
  return Object.prototype.hasOwnProperty.call(words, text) ? words[text] : text;
}
export function format(text) {
  var values = arguments, next = 1;
  return text.replace(/%(?:(\d+)\$)?([sd%])/g, function (all, at, kind) {
    if (kind === '%') return '%';
    return String(values[at ? Number(at) : next++]);
  });
}
// The host's texts of the language, from the program's package.
export function addWords(host) {
  Object.assign(words, (host || {})[language] || {});
}

// Puts the words on the page's element `id`: its text (or its markup, for
// a text of the page's own with marks in it), title and label.
export function put(id, words) {
  var e = document.getElementById(id);
  if (words.text !== undefined) e.textContent = words.text;
  if (words.html !== undefined) e.innerHTML = words.html;
  if (words.title !== undefined) e.title = words.title;
  if (words.label !== undefined) e.setAttribute('aria-label', words.label);
}

// The bar's choice, kept for the next visit; the page starts again in it,
// so that everything it and the program say is in the one language.
export function chooseLanguage(next) {
  try { localStorage.setItem('mk3.language', next); } catch (e) {}
  location.reload();
}
