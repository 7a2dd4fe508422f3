// The twin: a session is kept as the program read the pointer, timed on
// the headless clock, which only a fresh copy of the program can do. At
// the end of a session the page hands the twin the reads and gets the
// script back; before playing a shared session it hands it the script and
// gets back what each read is to be given, which its own program is then
// handed read by read (host/web/page_main.cpp).
//
// The twin is a worker of the page's own, started from the program's
// script and its compiled wasm: however long a session takes to time, the
// page's thread goes on answering, and past kTwinLimitMs the twin is
// stopped and the session refused. A worker hears only the page that
// started it, and answers only that page.
import { mk3 } from './page.js';
import { _, format } from './words.js';

// Timing an hour of a session takes the twin well under a second; a script
// or a set of reads made to keep it busy is stopped here.
export var kTwinLimitMs = 20000;
mk3.twinLimitMs = kTwinLimitMs;

// The program as the loader unpacked it: its script's text, its compiled
// wasm, and (a promise of) the data files.
var program = null;
export function twinProgram(js, wasm, files) {
  program = { js: js, wasm: wasm, files: files };
}

// Asks the twin; `answered` gets { session, runs } or { refusal } (the
// program's reason, or the page's own when the twin could not finish).
export function runTwin(request, answered) {
  if (!program) { answered({ refusal: _('the program is not loaded') }); return; }
  Promise.resolve(program.files).then(function (files) {
    var url = URL.createObjectURL(new Blob(['(' + twinMain.toString() + ')()'], { type: 'text/javascript' }));
    var worker = null, done = false;
    var finish = function (answer) {
      if (done) return;
      done = true;
      clearTimeout(timer);
      if (worker) worker.terminate();
      URL.revokeObjectURL(url);
      answered(answer);
    };
    var timer = setTimeout(function () {
      finish({ refusal: format(_('its session takes longer than %d s to prepare'), kTwinLimitMs / 1000) });
    }, kTwinLimitMs);
    try {
      worker = new Worker(url);
    } catch (e) {
      finish({ refusal: format(_('the page cannot start its twin (%s)'), e.message) });
      return;
    }
    worker.onmessage = function (e) { finish(e.data || {}); };
    worker.onerror = function (e) {
      e.preventDefault();
      finish({ refusal: format(_('the twin failed: %s'), e.message) });
    };
    worker.postMessage({ js: program.js, wasm: program.wasm, files: files || [], request: request });
  }, function (e) { answered({ refusal: e.message }); });
}

// The worker, on its own: it is started from this function's text. Given
// the program, the data files and the request, it starts the program,
// whose main() finds the request's file and answers it (page_main.cpp).
function twinMain() {
  self.onmessage = function (e) {
    self.onmessage = null;
    var m = e.data, request = m.request;
    var answer = function (status) {
      var out = { status: status };
      var read = function (name, text) {
        try { return text ? new TextDecoder().decode(FS.readFile(name)) : FS.readFile(name); } catch (err) { return undefined; }
      };
      out.session = read('/twin-session.txt', true);
      out.runs = read('/twin-runs.bin', false);
      out.refusal = read('/twin-refusal.txt', true);
      if (status !== 0 && !out.refusal) out.refusal = 'its session cannot be prepared (status ' + status + ')';
      self.postMessage(out);
    };
    self.Module = {
      arguments: [],
      print: function () {},
      printErr: function (text) { console.warn(text); },
      instantiateWasm: function (imports, receive) {
        WebAssembly.instantiate(m.wasm, imports).then(function (instance) { receive(instance, m.wasm); }, function (err) {
          self.postMessage({ refusal: 'the twin cannot start: ' + err.message });
        });
        return {};
      },
      preRun: [function () {
        FS.mkdir('/data');
        m.files.forEach(function (f) { FS.writeFile('/data/' + f[0], f[1]); });
        if (request.reads) FS.writeFile('/twin-reads.bin', request.reads);
        else FS.writeFile('/twin-script.txt', request.script);
      }],
      onExit: answer,
      onAbort: function (what) { self.postMessage({ refusal: 'the twin failed: ' + what }); },
    };
    (0, eval)(m.js);
  };
}
