// The twin: a session is kept as the program read the pointer, timed on
// the headless clock, which only a fresh copy of the program can do: the
// page asks a copy of itself in a hidden frame (?twin). At the end of a
// session it hands the twin the reads and gets the script back; before
// playing a shared session it hands it the script and gets back what each
// read is to be given, which its own program is then handed read by read.
// Both sides are here: the page that asks, and the twin that answers.

var twinFrame = null, twinRequest = null, twinAnswered = null;
export function runTwin(request, answered) {
  if (twinFrame) twinFrame.remove();
  twinRequest = request;
  twinAnswered = answered;
  twinFrame = document.createElement('iframe');
  twinFrame.hidden = true;
  twinFrame.src = location.pathname + '?twin';
  document.body.appendChild(twinFrame);
}
window.addEventListener('message', function (e) {
  var m = e.data || {};
  if (!twinFrame || e.source !== twinFrame.contentWindow) return;
  if (m.mk3TwinReady) {
    twinFrame.contentWindow.postMessage(twinRequest, '*');
  } else if (m.mk3Answer) {
    var answered = twinAnswered;
    twinFrame.remove();
    twinFrame = twinRequest = twinAnswered = null;
    answered(m.mk3Answer);
  }
});

// The twin's side (the page opened with ?twin): before its program starts
// it waits for the request, which leaves the reads or the script where the
// program looks for them (host/web/page_main.cpp).
export function twinPreRun() {
  addRunDependency('mk3-twin-request');
  window.addEventListener('message', function (e) {
    var m = e.data || {};
    if (m.mk3Reads) FS.writeFile('/twin-reads.bin', m.mk3Reads);
    else if (typeof m.mk3Script === 'string') FS.writeFile('/twin-script.txt', m.mk3Script);
    else return;
    removeRunDependency('mk3-twin-request');
  });
  parent.postMessage({ mk3TwinReady: true }, '*');
}
// At its program's end the twin answers with what that wrote.
export function twinExit() {
  var answer = {};
  try { answer.session = new TextDecoder().decode(FS.readFile('/twin-session.txt')); } catch (err) {}
  try { answer.runs = FS.readFile('/twin-runs.bin'); } catch (err) {}
  parent.postMessage({ mk3Answer: answer }, '*');
}
