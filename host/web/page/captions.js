// The English captions of the program's Korean texts: a line under the
// picture, never in the canvas (so never in a screenshot or a recording),
// which a screen reader reads as it changes (aria-live). The program's
// backend hands over the caption with the frame that shows its text, and
// "" when the screen changes past it. The bar's switch shows or hides the
// line: on at first unless the browser's language is Korean, then as the
// visitor left it.
import { kept, keep, button, mk3 } from './page.js';

var line = document.getElementById('caption');
var switchButton = document.getElementById('captions');
var saved = kept('captions');
var shown = saved !== null ? saved === '1' : !/^ko\b/i.test(navigator.language || '');
var current = '';

function show() {
  line.hidden = !shown;
  line.textContent = shown ? current : '';
  switchButton.setAttribute('aria-pressed', String(shown));
}
show();
button('captions', function () {
  shown = !shown;
  keep('captions', shown ? '1' : '0');
  show();
});

// The program's caption of the frame it shows now.
export function caption(text) {
  current = text;
  mk3.caption = text;
  if (shown) line.textContent = text;
}
mk3.caption = '';
mk3.captionsShown = function () { return shown; };
