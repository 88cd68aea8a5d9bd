// Dumps the two independent references the character data are checked against, for every
// GB2312 hanzi: the readings of the pinyin-pro package (main reading first) and the stroke
// types of the cnchar-order package.
//
// usage: node independent.js NODE_MODULES_DIR OUT_TSV
// Each line: character, main reading, all readings (space-separated), stroke letters.
'use strict';
const fs = require('fs');
const path = require('path');

const [modules, out] = process.argv.slice(2);
const { pinyin, polyphonic } = require(path.join(modules, 'pinyin-pro'));
const strokes = require(path.join(modules, 'cnchar-order')).dict.orders;

const decoder = new TextDecoder('gb18030');
const lines = [];
for (let hi = 0xB0; hi <= 0xF7; ++hi) {
  for (let lo = 0xA1; lo <= 0xFE; ++lo) {
    if (hi === 0xD7 && lo > 0xF9) continue; // the gap at the end of row 55
    const ch = decoder.decode(Uint8Array.from([hi, lo]));
    const main = pinyin(ch, { toneType: 'symbol' });
    const all = polyphonic(ch, { toneType: 'symbol', type: 'array' })[0];
    lines.push([ch, main, all.join(' '), strokes[ch] || ''].join('\t'));
  }
}
fs.writeFileSync(out, lines.join('\n') + '\n');
