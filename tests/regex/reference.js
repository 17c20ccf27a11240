// The reference side of the regular-expression differential test: replaces
// with node's own String.prototype.replace.
//   node reference.js CASES RESULTS
// CASES has one case a line: "flags<TAB>pattern<TAB>replacement<TAB>name",
// each string as UTF-16 units in hex joined by commas (so lone surrogates
// survive), flags from "g" and "i". RESULTS gets one line a case:
//   "E<TAB>message"        the pattern is a SyntaxError; the message is what
//                          follows the pattern in node's ("Nothing to repeat")
//   "S"                    the reference took over 10 ms (or was stopped)
//   "R<TAB>units"          the replaced name
// A worker runs the cases so that a pattern that runs away can be stopped.
'use strict';
const fs = require('fs');
const { Worker, isMainThread, parentPort, workerData } = require('worker_threads');

const SLOW_MS = 10;

const decode = (field) => (field === '' ? '' : String.fromCharCode(...field.split(',').map((h) => parseInt(h, 16))));
const encode = (s) => Array.from({ length: s.length }, (_, i) => s.charCodeAt(i).toString(16)).join(',');

if (!isMainThread) {
  const lines = workerData.lines;
  for (let k = workerData.from; k < lines.length; k++) {
    const [flags, pattern, replacement, name] = lines[k].split('\t').map((f, i) => (i === 0 ? f : decode(f)));
    let out;
    let re = null;
    try {
      re = new RegExp(pattern, flags);
    } catch (e) {
      // "Invalid regular expression: /pattern/flags: Nothing to repeat": the
      // part after the last ": " (no message holds one; a pattern may).
      const message = String(e.message);
      const at = message.lastIndexOf(': ');
      out = 'E\t' + (at < 0 ? message : message.slice(at + 2)).replace(/[\t\r\n]/g, ' ');
    }
    if (re) {
      const t0 = process.hrtime.bigint();
      const r = name.replace(re, replacement);
      const ms = Number(process.hrtime.bigint() - t0) / 1e6;
      out = ms > SLOW_MS ? 'S' : 'R\t' + encode(r);
    }
    parentPort.postMessage([k, out]);
  }
  parentPort.postMessage([-1, null]);
} else {
  const [casesFile, resultsFile] = process.argv.slice(2);
  const lines = fs.readFileSync(casesFile, 'utf8').split('\n').filter((l) => l.length > 0);
  const results = new Array(lines.length).fill('S');
  let next = 0;
  const start = () => {
    if (next >= lines.length) return finish();
    const worker = new Worker(__filename, { workerData: { lines, from: next } });
    let timer = null;
    const arm = () => {
      clearTimeout(timer);
      // A case that has not finished within a second is stopped: it counts as slow.
      timer = setTimeout(() => {
        worker.removeAllListeners();
        worker.terminate();
        next += 1;
        start();
      }, 1000);
    };
    arm();
    worker.on('message', ([k, out]) => {
      if (k < 0) {
        clearTimeout(timer);
        worker.removeAllListeners();
        worker.terminate();
        next = lines.length;
        return finish();
      }
      results[k] = out;
      next = k + 1;
      arm();
    });
    worker.on('error', (e) => {
      clearTimeout(timer);
      console.error(e);
      process.exit(2);
    });
  };
  let done = false;
  const finish = () => {
    if (done) return;
    done = true;
    fs.writeFileSync(resultsFile, results.join('\n') + '\n');
  };
  start();
}
