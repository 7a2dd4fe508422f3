// The help: the panel that the bar's "?" opens, made to fit the viewport
// whole, its list of keys from the program's own table, and the first
// visit's hint that points at it.
import { button } from './page.js';
import { fit } from './screen.js';
import { _, put } from './words.js';

// The help's words in the page's language, with their marks (the Korean
// words of the boards as such, the keys, the names of the bar's buttons).
var name = document.getElementById('helptitle').textContent.replace(/: make a face$/, '');
put('helptitle', { text: name + _(': make a face') });
put('helpclose', { text: _('Close') });
put('helpwhat', { html: _('A face-montage program from the DOS days, rebuilt to run here as it ran then: 640 &times; 480 pixels, 16 colours, a mouse. You pick a face\'s parts on five boards; the program then shows the face you made.') });
put('helptexts', { html: _('Its texts are in Korean, as in the original; the boards carry English labels beside the Korean ones. In order:') });
put('helpboards', { html: [
  _('Board 1, OUTLINE: <span lang="ko">얼굴형</span>, the shape of the face'),
  _('Board 2, HAIR: <span lang="ko">머리 모양</span>, the hair style'),
  _('Board 3, EYES: <span lang="ko">눈</span>'),
  _('Board 4, NOSE: <span lang="ko">코</span>'),
  _('Board 5, MOUTH: <span lang="ko">입</span>'),
].map(function (item) { return '<li>' + item + '</li>'; }).join('') });
put('helphow', { text: _('How to play') });
put('helpplay', { html: _('On board 1 click the buttons to widen or narrow the outline; on the others pick one of three parts (<span lang="ko">고르세요</span>, &ldquo;choose&rdquo;). Then click DONE to go on to the next board. After the fifth the face is revealed; a click brings the afterword, which types and signs itself.') });
put('helpkeys', { text: _('Keys') });
put('helptouch', { text: _('Touch') });
put('helptouches', { html: '<li>' + _('Taps (the default): a tap clicks where it touches.') + '</li><li>' +
  _('Touchpad (the bar&rsquo;s &ldquo;Touchpad&rdquo;, or <code>?touch=pad</code>): a drag anywhere moves the arrow, a tap clicks where it is, a tap then a touch held down holds the button.') + '</li>' });
put('helpface', { text: _('Your face') });
put('helpfaceis', { html: _('The finished face is written to the file FACE.DAT, kept in this browser\'s own storage (IndexedDB) for this page; &ldquo;&#8595; FACE.DAT&rdquo; downloads a copy. Nothing leaves the browser: no data is sent anywhere.') });

// The help in the viewport whole, without scrolling: in the page's type
// if it fits, else in columns side by side and then a smaller type; where
// nothing fits, it scrolls as before.
var kHelpSizes = [14, 13, 12, 11, 10];
var kHelpColumnPx = 220;
function helpFit() {
  var panel = document.getElementById('helppanel');
  if (panel.hidden) return;
  panel.classList.add('fitted');
  for (var i = 0; i < kHelpSizes.length; ++i) {
    for (var columns = 1; columns <= 3; ++columns) {
      panel.classList.toggle('wide', columns > 1);
      panel.style.fontSize = kHelpSizes[i] + 'px';
      panel.style.columns = columns > 1 ? String(columns) : '';
      if (columns > 1 && panel.clientWidth / columns < kHelpColumnPx) break;
      if (panel.scrollHeight <= panel.clientHeight + 1 && panel.scrollWidth <= panel.clientWidth + 1) return;
    }
  }
  panel.classList.remove('fitted', 'wide');
  panel.style.columns = '';
}
window.addEventListener('resize', helpFit);
// The help: closed by default; on a first visit a line beside the
// controls points at it.
var helpButton = document.getElementById('help'), helpPanel = document.getElementById('helppanel');
var hint = document.getElementById('hint');
function seen(set) {
  try {
    if (set) localStorage.setItem('mk3-help-seen', '1');
    return localStorage.getItem('mk3-help-seen') === '1';
  } catch (e) { return set; }
}
hint.hidden = seen(false);
function showHelp(open) {
  helpPanel.hidden = !open;
  helpFit();
  helpButton.setAttribute('aria-expanded', String(open));
  if (open && !hint.hidden) { hint.hidden = true; seen(true); fit(); }
}
button('help', function () { showHelp(helpPanel.hidden); });
button('helpclose', function () { showHelp(false); });
document.addEventListener('keydown', function (e) {
  if (e.key === 'Escape' && !helpPanel.hidden) showHelp(false);
});

// The help's keys, from the program's table of the window's keys (the
// rows the page has too): each key of a name in its own box.
export function listKeys() {
  if (typeof Module._mk3_page_keys !== 'function') return;
  var list = document.getElementById('keys');
  list.textContent = '';
  UTF8ToString(Module._mk3_page_keys()).split('\n').forEach(function (line) {
    var tab = line.indexOf('\t');
    if (tab < 0) return;
    var item = document.createElement('li');
    line.substring(0, tab).split(', ').forEach(function (chord, i) {
      if (i > 0) item.appendChild(document.createTextNode(', '));
      // "Alt+F12 (held)": the keys boxed, the note after them not; a
      // name of words ("arrow keys") as it is.
      var note = / \(.*\)$/.exec(chord), keys = note ? chord.substring(0, note.index) : chord;
      if (/ /.test(keys)) { item.appendChild(document.createTextNode(chord)); return; }
      keys.split('+').forEach(function (key, j) {
        if (j > 0) item.appendChild(document.createTextNode('+'));
        item.appendChild(document.createElement('kbd')).textContent = key;
      });
      if (note) item.appendChild(document.createTextNode(note[0]));
    });
    item.appendChild(document.createTextNode(': ' + line.substring(tab + 1)));
    list.appendChild(item);
  });
}

