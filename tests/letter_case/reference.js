// The reference side of the letter-case differential test: node's own
// String.prototype.toUpperCase and toLowerCase (no locale).
//   node reference.js CASES RESULTS
// CASES has one text a line, as UTF-16 units in hex joined by commas (so
// lone surrogates survive). RESULTS gets node's Unicode version on its first
// line, then one line a case: "upper<TAB>lower", encoded the same way.
'use strict';
const fs = require('fs');

const decode = (field) => (field === '' ? '' : String.fromCharCode(...field.split(',').map((h) => parseInt(h, 16))));
const encode = (s) => Array.from({ length: s.length }, (_, i) => s.charCodeAt(i).toString(16)).join(',');

const [casesFile, resultsFile] = process.argv.slice(2);
const lines = fs.readFileSync(casesFile, 'utf8').split('\n');
if (lines[lines.length - 1] === '') lines.pop();
const out = [process.versions.unicode];
for (const line of lines) {
  const text = decode(line);
  out.push(encode(text.toUpperCase()) + '\t' + encode(text.toLowerCase()));
}
fs.writeFileSync(resultsFile, out.join('\n') + '\n');
