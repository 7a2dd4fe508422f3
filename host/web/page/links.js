// Links: a session carried as raw DEFLATE of its script in base64url,
// after "#s=", made and read with the browser's own compression streams;
// nothing is sent anywhere, and a link that is cut or damaged plays
// nothing. Where a link leads, the bar's field that shows one, and a
// link's session played in this page anew.
import { mk3, note, streamBytes } from './page.js';
import { _, format } from './words.js';

// What the page says of links, in one place.
export var kShareTexts = {
  copied: _('Link copied.'),
  noAddress: _('This link opens in mk3\u2019s page: no web address is set for it in this build, so here is the part from #s=, to put after the address of mk3\u2019s page (mk3.html#s=\u2026).'),
  playing: _('Playing a shared session: a link\u2019s, not yours'),
  nothing: function (why) { return format(_('This link plays nothing: %s'), why); },
};
// The published page's address, set when the page is built (MK3_SHARE_URL,
// which pack_page.mjs puts in place of this name); empty when none is.
var kShareUrl = MK3_SHARE_URL;

// The most text a link may inflate to: the program's own bound
// (host::kShareLinkMaxText in host/backends/share_link.h), which
// pack_page.mjs puts in place of this name.
export var kShareCap = MK3_SHARE_LINK_MAX_TEXT;
// The link's letters as bytes; strict as --mouse is, and in its words.
function fromBase64Url(text) {
  if (!text) throw new Error(_('the link carries no session (nothing after \'s=\')'));
  var bad = /[^A-Za-z0-9_-]/.exec(text);
  if (bad) throw new Error(format(_('the link has a character that does not belong in it at position %d'), bad.index + 1));
  if (text.length % 4 === 1) throw new Error(_('the link is cut short (its last group of letters is incomplete)'));
  var b64 = text.replace(/-/g, '+').replace(/_/g, '/');
  while (b64.length % 4) b64 += '=';
  var bin = atob(b64), bytes = new Uint8Array(bin.length);
  for (var i = 0; i < bin.length; ++i) bytes[i] = bin.charCodeAt(i);
  return bytes;
}
function toBase64Url(bytes) {
  var bin = '';
  for (var i = 0; i < bytes.length; i += 0x8000) bin += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(bin).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}
// The script a link carries, as bytes: the program's own reader (in the
// twin) judges its text, as --mouse does, whatever bytes it holds.
export function readLink(fragment) {
  return Promise.resolve().then(function () {
    var packed = fromBase64Url(fragment);
    return streamBytes(packed, new DecompressionStream('deflate-raw'), kShareCap).catch(function (e) {
      throw new Error(/larger than/.test(e.message) ? e.message : _('the link is cut or damaged (its compressed session does not decode)'));
    });
  });
}
// The test hook reads links as the page does.
mk3.readLink = readLink;
// The part of a link from "#s=" on, of a script as text or as the bytes a
// link carried (kept as they came, whatever they hold).
export function makeFragment(script) {
  var bytes = typeof script === 'string' ? new TextEncoder().encode(script) : script;
  return streamBytes(bytes, new CompressionStream('deflate-raw')).then(function (bytes) {
    return '#s=' + toBase64Url(bytes);
  });
}
// Where a link leads: the published page, else a served page's own
// address; a page opened from disk has none anyone else could open (its
// file:// address is on this disk), and its links are the part from #s=.
function linkBase() {
  if (kShareUrl) return kShareUrl.replace(/#.*$/, '');
  return /^https?:$/.test(location.protocol) ? location.origin + location.pathname : '';
}
export function makeLink(script) {
  return makeFragment(script).then(function (fragment) { return linkBase() + fragment; });
}
// The bar's field that shows a link, and what it says of it.
var shareField = document.getElementById('sharelink'), shareSaid = document.getElementById('sharesaid');
// Shows a session's link in the bar's field and copies it.
export function showLink(script) {
  return makeLink(script).then(function (link) {
    shareField.value = link;
    shareField.hidden = false;
    shareField.select();
    shareSaid.textContent = linkBase() ? '' : kShareTexts.noAddress;
    if (navigator.clipboard) navigator.clipboard.writeText(link).then(function () { note(kShareTexts.copied); }, function () {});
    return link;
  });
}
// Plays a session in this page anew: the page opened again with its link
// (and without ?demo, which would win over it); `label`, if given, is what
// the bar says while it plays.
export function playFragment(fragment, label) {
  var next = new URLSearchParams(location.search);
  next.delete('demo');
  next.delete('twin');
  var query = next.toString();
  try { sessionStorage.setItem('mk3.playing', JSON.stringify({ fragment: fragmentKey(fragment), label: label })); }
  catch (e) {}
  history.pushState(null, '', location.pathname + (query ? '?' + query : '') + fragment);
  location.reload();
}
// A link's label is kept for this tab beside a digest of its fragment,
// so that only that link is said to be it.
function fragmentKey(fragment) {
  var h = 0x811C9DC5;
  for (var i = 0; i < fragment.length; ++i) h = Math.imul(h ^ fragment.charCodeAt(i), 0x01000193);
  return fragment.length + ':' + (h >>> 0).toString(16);
}
export function playingLabel(fragment) {
  try {
    var playing = JSON.parse(sessionStorage.getItem('mk3.playing'));
    return playing && playing.fragment === fragmentKey('#s=' + fragment) ? playing.label : null;
  } catch (e) { return null; }
}
