// What the page records and saves of the picture: the recording (a WebM
// from the browser's recorder, or a GIF from the program's own writer) and
// the screenshot, both as the program's 640 x 480 frames.
import { mk3, setStatus, kept, keep, button, save, stamp, streamBytes } from './page.js';
import { frame, context, image } from './screen.js';
import { _, format } from './words.js';

export function takeScreenshot() {
  var png = Module.mk3page.finalPng;
  if (!mk3.ended && Module._mk3_screenshot) {
    var out = Module._malloc(4);
    var size = Module._mk3_screenshot(out);
    png = size > 0 ? HEAPU8.slice(HEAPU32[out >> 2], HEAPU32[out >> 2] + size) : null;
    Module._free(out);
  }
  if (!png) return;
  var name = 'mk3-' + stamp() + '.png';
  smallerPng(png).then(function (small) { save(small, name, 'image/png'); });
}

// The program writes its PNGs in stored (uncompressed) blocks; the page
// packs the picture data again with the browser's deflate before saving
// (the screenshot here, the face picture in bar.js).
var crcTable = null;
function crc32(bytes) {
  if (!crcTable) {
    crcTable = new Uint32Array(256);
    for (var n = 0; n < 256; ++n) {
      var c = n;
      for (var k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
      crcTable[n] = c >>> 0;
    }
  }
  var crc = 0xFFFFFFFF;
  for (var i = 0; i < bytes.length; ++i) crc = crcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >>> 8);
  return (crc ^ 0xFFFFFFFF) >>> 0;
}
export function smallerPng(png) {
  if (!window.CompressionStream) return Promise.resolve(png);
  var view = new DataView(png.buffer, png.byteOffset, png.byteLength), at = 8, before = [], after = [], idat = [];
  while (at + 12 <= png.length) {
    var length = view.getUint32(at), type = String.fromCharCode.apply(null, png.subarray(at + 4, at + 8));
    var chunk = png.subarray(at, at + 12 + length);
    if (type === 'IDAT') idat.push(png.subarray(at + 8, at + 8 + length));
    else (idat.length ? after : before).push(chunk);
    at += 12 + length;
  }
  var joined = new Uint8Array(idat.reduce(function (n, p) { return n + p.length; }, 0)), j = 0;
  idat.forEach(function (p) { joined.set(p, j); j += p.length; });
  return streamBytes(joined, new DecompressionStream('deflate')).then(function (raw) {
    return streamBytes(raw, new CompressionStream('deflate'));
  }).then(function (packed) {
    var chunk = new Uint8Array(12 + packed.length), v = new DataView(chunk.buffer);
    v.setUint32(0, packed.length);
    chunk.set([73, 68, 65, 84], 4);
    chunk.set(packed, 8);
    v.setUint32(8 + packed.length, crc32(chunk.subarray(4, 8 + packed.length)));
    var parts = [png.subarray(0, 8)].concat(before, [chunk], after);
    var out = new Uint8Array(parts.reduce(function (n, p) { return n + p.length; }, 0)), k = 0;
    parts.forEach(function (p) { out.set(p, k); k += p.length; });
    return out.length < png.length ? out : png;
  }).catch(function () { return png; });
}
mk3.smallerPng = smallerPng;

// The browser's recorder writes a WebM as it goes: no duration, no cues,
// its segment and clusters of unknown size, which players cannot seek.
// Once it is whole, the page writes it again by the container's rules:
// sizes known, the duration in its info, a cue for every cluster and a
// seek head that points at them. A file it cannot read is saved as it is.
var kEbml = { segment: 0x18538067, seekHead: 0x114D9B74, info: 0x1549A966, tracks: 0x1654AE6B,
              cluster: 0x1F43B675, cues: 0x1C53BB6B, timecodeScale: 0x2AD7B1, duration: 0x4489,
              timecode: 0xE7, simpleBlock: 0xA3, blockGroup: 0xA0, block: 0xA1 };
function ebmlRead(bytes, at, isId) {
  var first = bytes[at], length = 1;
  while (length <= 8 && !(first & (0x80 >> (length - 1)))) ++length;
  if (length > 8 || at + length > bytes.length) throw new Error('not EBML');
  var value = isId ? first : first & (0xFF >> length), allOnes = value === (0xFF >> length);
  for (var i = 1; i < length; ++i) {
    value = value * 256 + bytes[at + i];
    if (bytes[at + i] !== 0xFF) allOnes = false;
  }
  return { value: value, length: length, unknown: !isId && allOnes };
}
function ebmlElement(id, payload) {
  var idBytes = [];
  for (var v = id; v > 0; v = Math.floor(v / 256)) idBytes.unshift(v & 0xFF);
  var out = new Uint8Array(idBytes.length + 8 + payload.length);
  out.set(idBytes, 0);
  out[idBytes.length] = 0x01;  // an eight-byte size, whatever the payload
  for (var n = payload.length, i = 7; i >= 1; --i, n = Math.floor(n / 256)) out[idBytes.length + i] = n & 0xFF;
  out.set(payload, idBytes.length + 8);
  return out;
}
function ebmlUint(id, value) {
  var payload = new Uint8Array(8);
  for (var i = 7; i >= 0; --i, value = Math.floor(value / 256)) payload[i] = value & 0xFF;
  return ebmlElement(id, payload);
}
function concatBytes(parts) {
  var out = new Uint8Array(parts.reduce(function (n, p) { return n + p.length; }, 0)), at = 0;
  parts.forEach(function (p) { out.set(p, at); at += p.length; });
  return out;
}
// The children of bytes[from, to): [{ id, start, data, end }]. An element
// of unknown size (only clusters may be) ends where its children do.
function ebmlChildren(bytes, from, to, ownsChild) {
  var list = [];
  for (var at = from; at < to;) {
    var id = ebmlRead(bytes, at, true), size = ebmlRead(bytes, at + id.length, false);
    var data = at + id.length + size.length, end = data + size.value;
    if (size.unknown && id.value === kEbml.segment) {
      end = to;  // the segment runs to the end of the file
    } else if (size.unknown) {
      if (!ownsChild || !ownsChild(id.value)) throw new Error('an element of unknown size');
      end = data;
      while (end < to) {
        var cid = ebmlRead(bytes, end, true);
        if (!ownsChild(id.value, cid.value)) break;
        var csize = ebmlRead(bytes, end + cid.length, false);
        if (csize.unknown) throw new Error('a child of unknown size');
        end += cid.length + csize.length + csize.value;
      }
    }
    if (end > to) end = to;  // the last block written short: kept as far as it goes
    list.push({ id: id.value, start: at, data: data, end: end });
    at = end;
  }
  return list;
}
function seekableWebm(bytes) {
  try {
    var top = ebmlChildren(bytes, 0, bytes.length);
    var header = top[0], segment = top[1];
    if (!segment || segment.id !== kEbml.segment) return bytes;
    var clusterChild = function (id, child) {
      if (child === undefined) return id === kEbml.cluster;
      return child === kEbml.timecode || child === kEbml.simpleBlock || child === kEbml.blockGroup ||
             child === 0xA7 || child === 0xAB;
    };
    var parts = ebmlChildren(bytes, segment.data, segment.end, clusterChild);
    var scale = 1000000, others = [], clusters = [], info = null, lastTime = 0;
    parts.forEach(function (e) {
      if (e.id === kEbml.info) {
        info = e;
        ebmlChildren(bytes, e.data, e.end).forEach(function (c) {
          if (c.id === kEbml.timecodeScale) {
            scale = 0;
            for (var i = c.data; i < c.end; ++i) scale = scale * 256 + bytes[i];
          }
        });
      } else if (e.id === kEbml.cluster) {
        var time = 0;
        ebmlChildren(bytes, e.data, e.end).forEach(function (c) {
          if (c.id === kEbml.timecode) {
            for (var i = c.data; i < c.end; ++i) time = time * 256 + bytes[i];
          } else if (c.id === kEbml.simpleBlock || c.id === kEbml.blockGroup) {
            // A block group (as Chromium writes them) holds its block.
            var block = c.id === kEbml.simpleBlock ? c : ebmlChildren(bytes, c.data, c.end).filter(function (b) {
              return b.id === kEbml.block;
            })[0];
            if (!block) return;
            var track = ebmlRead(bytes, block.data, false), at = block.data + track.length;
            var relative = ((bytes[at] << 8) | bytes[at + 1]) << 16 >> 16;
            lastTime = Math.max(lastTime, time + relative);
          }
        });
        clusters.push({ time: time, payload: bytes.subarray(e.data, e.end) });
      } else if (e.id !== kEbml.seekHead && e.id !== kEbml.cues) {
        others.push(bytes.subarray(e.start, e.end));
      }
    });
    if (!info || !clusters.length) return bytes;
    // The last frame is shown for about one frame's time at 60 a second.
    var duration = lastTime + 1e9 / 60 / scale;
    var durationBytes = new Uint8Array(8);
    new DataView(durationBytes.buffer).setFloat64(0, duration);
    var infoChildren = ebmlChildren(bytes, info.data, info.end).filter(function (c) { return c.id !== kEbml.duration; })
      .map(function (c) { return bytes.subarray(c.start, c.end); });
    var infoBytes = ebmlElement(kEbml.info, concatBytes(infoChildren.concat([ebmlElement(kEbml.duration, durationBytes)])));
    var clusterBytes = clusters.map(function (c) { return ebmlElement(kEbml.cluster, c.payload); });
    var seekEntry = function (id, position) {
      return ebmlElement(0x4DBB, concatBytes([ebmlElement(0x53AB, new Uint8Array([id >>> 24, (id >> 16) & 0xFF,
                                                          (id >> 8) & 0xFF, id & 0xFF])), ebmlUint(0x53AC, position)]));
    };
    // Every size here is eight bytes, so the seek head's own size does not
    // depend on the positions it holds.
    var seekSize = ebmlElement(kEbml.seekHead, concatBytes([seekEntry(kEbml.info, 0), seekEntry(kEbml.tracks, 0),
                                                             seekEntry(kEbml.cues, 0)])).length;
    var position = seekSize, infoAt = position;
    position += infoBytes.length;
    var tracksAt = -1;
    others.forEach(function (o) {
      if (ebmlRead(o, 0, true).value === kEbml.tracks && tracksAt < 0) tracksAt = position;
      position += o.length;
    });
    var cuePoints = clusterBytes.map(function (c, i) {
      var point = ebmlElement(0xBB, concatBytes([ebmlUint(0xB3, clusters[i].time),
        ebmlElement(0xB7, concatBytes([ebmlUint(0xF7, 1), ebmlUint(0xF1, position)]))]));
      position += c.length;
      return point;
    });
    var cuesAt = position;
    var seekHead = ebmlElement(kEbml.seekHead, concatBytes([seekEntry(kEbml.info, infoAt),
      seekEntry(kEbml.tracks, Math.max(tracksAt, 0)), seekEntry(kEbml.cues, cuesAt)]));
    var body = concatBytes([seekHead, infoBytes].concat(others, clusterBytes,
                                                         [ebmlElement(kEbml.cues, concatBytes(cuePoints))]));
    return concatBytes([bytes.subarray(header.start, header.end), ebmlElement(kEbml.segment, body)]);
  } catch (e) {
    console.warn('mk3: the recording is saved as the browser wrote it: ' + e.message);
    return bytes;
  }
}
mk3.seekableWebm = seekableWebm;

// The recording, saved when stopped or when the program ends: a WebM from
// the browser's MediaRecorder on the frame canvas (the program's 640 x 480
// picture, the arrow in it), or a GIF that the program's own GIF writer
// makes of the frames it hands the canvas, exact to the pixel. The choice
// is kept for the next visit.
var recordButton = document.getElementById('record');
var kindSelect = document.getElementById('recordkind');
var recorder = null, gifRecording = false;
kindSelect.value = kept('record') === 'gif' ? 'gif' : 'webm';
kindSelect.addEventListener('change', function () {
  keep('record', kindSelect.value);
  kindSelect.blur();
});
function gifAvailable() { return typeof Module._mk3_gif_start === 'function'; }
function recordingShown(on) {
  recordButton.textContent = on ? _('Stop recording') : _('Record');
  recordButton.classList.toggle('on', on);
  kindSelect.disabled = on;
}
function startGif() {
  var error = UTF8ToString(Module._mk3_gif_start());
  if (error) { setStatus(format(_('Cannot record a GIF: %s'), error), true); return; }
  gifRecording = true;
  recordingShown(true);
}
function stopGif() {
  if (!gifRecording || mk3.ended) return;
  Module._mk3_gif_stop();
}
// The program hands the finished GIF over (when stopped, or at its end).
export function gifDone(bytes, error) {
  gifRecording = false;
  recordingShown(false);
  if (error) { setStatus(format(_('The GIF is lost: %s'), error), true); return; }
  save(bytes, 'mk3-' + stamp() + '.gif', 'image/gif');
  mk3.recordings++;
}
var kRecordTypes = ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm'];
function recordType() {
  if (!window.MediaRecorder || !frame.captureStream) return null;
  for (var i = 0; i < kRecordTypes.length; ++i) if (MediaRecorder.isTypeSupported(kRecordTypes[i])) return kRecordTypes[i];
  return null;
}
function startRecording() {
  var type = recordType();
  var stream = frame.captureStream(60);
  var chunks = [];
  recorder = new MediaRecorder(stream, { mimeType: type, videoBitsPerSecond: 4000000 });
  recorder.ondataavailable = function (e) { if (e.data.size > 0) chunks.push(e.data); };
  recorder.onstop = function () {
    stream.getTracks().forEach(function (t) { t.stop(); });
    var name = 'mk3-' + stamp() + '.webm';
    new Blob(chunks).arrayBuffer().then(function (buffer) {
      save(seekableWebm(new Uint8Array(buffer)), name, 'video/webm');
      mk3.recordings++;
    });
  };
  recorder.start(1000);
  // The canvas gives the stream a frame only when it is drawn on.
  context.putImageData(image, 0, 0, 0, 0, 1, 1);
  recordingShown(true);
}
function stopRecording() {
  if (!recorder) return;
  var r = recorder;
  recorder = null;
  if (r.state !== 'inactive') r.stop();
  recordingShown(false);
}
mk3.recordings = 0;
mk3.recording = function () { return recorder !== null || gifRecording; };
button('record', function () {
  if (recorder) stopRecording();
  else if (gifRecording) stopGif();
  else if (mk3.ended) return;
  else if (kindSelect.value === 'gif') startGif();
  else startRecording();
});


// Once the runtime is there: the kinds this browser can record (one
// without a recorder for WebM still has the GIF).
export function recordControls() {
  var webm = recordType() !== null, gif = gifAvailable();
  kindSelect.options[0].disabled = !webm;
  kindSelect.options[1].disabled = !gif;
  if (!webm) kindSelect.value = 'gif';
  if (!gif) kindSelect.value = 'webm';
  recordButton.hidden = kindSelect.hidden = !webm && !gif;
}
// The end: a recording is saved with the last picture in it. The
// program's end has handed its GIF over; after a failure there is none to
// wait for.
export function recordEnded() {
  if (recorder) setTimeout(stopRecording, 300);
  if (gifRecording) { gifRecording = false; recordingShown(false); }
}
