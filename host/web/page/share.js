// Sharing: the page keeps the player's last finished session, links it
// (links.js), and plays the session of a link it is opened with.
import { sharedFragment, replaying, setStatus, mk3, button } from './page.js';
import { kFolder, readFile, persist } from './storage.js';
import { runTwin } from './twin.js';
import { boardOneDone, keepInHistory } from './history.js';
import { kShareTexts, readLink, makeLink, showLink, playingLabel } from './links.js';

// What the twin makes of a shared session's script, for the program to
// play (host/web/page_main.cpp).
var kSharedReads = '/shared-session.reads';
// The session there is a link for: the one this page plays from a link,
// else the last one played here (kept as last-session.txt).
var sharedText = null, sharedError = null, lastSession = null;
mk3.shareLink = function () {
  var text = sharedText !== null ? sharedText : lastSession;
  return text === null ? Promise.resolve(null) : makeLink(text);
};
mk3.lastSession = function () { return lastSession; };
var shareButton = document.getElementById('share');
readFile('last-session.txt').then(function (bytes) {
  if (bytes && lastSession === null) {
    lastSession = new TextDecoder().decode(bytes);
    shareButton.hidden = false;
  }
});

// The session's reads, written at the end of a session: the twin makes
// its script, which is kept as the last session and in the page's list of
// sessions. True when the file is those reads.
export function readsWritten(path) {
  if (!/\/last-session\.reads$/.test(path)) return false;
  // A shared session or the demo played here is not the player's; a run
  // that ended before board 1 was done is no finished session.
  if (!replaying && boardOneDone()) runTwin({ reads: FS.readFile(path) }, keepSession);
  return true;
}
function keepSession(answer) {
  if (typeof answer.session !== 'string') {
    console.warn('mk3: the session is not kept: ' + (answer.refusal || 'the twin gave no script'));
    return;
  }
  keepInHistory(answer.session);
  lastSession = answer.session;
  shareButton.hidden = false;
  try {
    FS.writeFile(kFolder + '/last-session.txt', lastSession);
    persist(kFolder + '/last-session.txt');
  } catch (err) { console.warn('mk3: the session cannot be kept: ' + err); }
}
button('share', function () {
  var text = sharedText !== null ? sharedText : lastSession;
  if (text !== null) showLink(text);
});

// A page opened with a link: "Play myself" is the same page without it.
if (sharedFragment !== null) {
  document.getElementById('myself').addEventListener('click', function (e) {
    e.stopImmediatePropagation();
    location.href = location.pathname + location.search;
  }, true);
}
// Before the program starts: the link read and its script turned by the
// twin into the reads the program plays.
export function sharedPreRun() {
  addRunDependency('mk3-shared-session');
  setStatus('Loading\u2026 preparing the shared session');
  readLink(sharedFragment).then(function (text) {
    return new Promise(function (resolve, reject) {
      runTwin({ script: text }, function (answer) {
        if (answer.refusal || !answer.runs || !answer.runs.length) {
          reject(new Error(answer.refusal || 'its session does not play'));
          return;
        }
        sharedText = text;
        FS.writeFile(kSharedReads, answer.runs);
        shareButton.hidden = false;
        resolve();
      });
    });
  }).catch(function (e) {
    // Nothing to play: the program is told to refuse, and the bar says why.
    sharedError = e.message;
    Module.arguments.push('--mouse', '/no-such-session');
  }).then(function () { removeRunDependency('mk3-shared-session'); });
}
export function sharedRuntimeReady() {
  if (sharedError) return;
  // Opened from the page's own list or a file, the page says which.
  setStatus(playingLabel(sharedFragment) || kShareTexts.playing);
}
export function sharedExit() {
  if (sharedError) setStatus(kShareTexts.nothing(sharedError), true);
}
