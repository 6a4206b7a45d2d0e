/*
 * Holds the script text that adds an image class and a 4 x 4 matrix class to an engine's global
 * object. The text picks up SFVec3f, SFRotation and MFInt32 as it is evaluated, so those must be
 * defined by then. Matrix operations go through plain arrays of rows, and products and inverses
 * come back as new matrices, while setTransform rewrites its own. In a product the left factor
 * acts on a point first: with center (1, 0, 0) and scale 2, setTransform takes x = 3 to 2, then 4,
 * then 5.
 */
#include "script_image_matrix.h"

namespace pelorane::coin {
namespace {

// Evaluated after the prelude, whose classes it finds on the global object.
const char* const kImageAndMatrix = R"js(
(function (global) {
  'use strict';
  const SFVec3f = global.SFVec3f, SFRotation = global.SFRotation, MFInt32 = global.MFInt32;

  // An image as the field holds it: x by y pixels of comp components, each pixel one integer
  // (0xRRGGBBAA for four components), from the bottom row up.
  class SFImage {
    constructor(x = 0, y = 0, comp = 0, array = undefined) {
      this.x = Number(x) | 0; this.y = Number(y) | 0; this.comp = Number(comp) | 0;
      this.array = array === undefined ? new MFInt32() : array;
    }
    toString() {
      const pixels = Array.prototype.map.call(this.array, function (p) {
        return '0x' + ((Number(p) >>> 0).toString(16).toUpperCase());
      });
      return [this.x, this.y, this.comp].concat(pixels).join(' ');
    }
  }

  // Matrices act on row vectors, as Coin's do: a point times the matrix, the translation in the
  // last row. Rows are arrays, so m[i][j] reads and writes one number.
  function rows(values) {
    return [values.slice(0, 4), values.slice(4, 8), values.slice(8, 12), values.slice(12, 16)];
  }
  function identity() { return [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]; }
  function flat(m) { return [].concat(m[0], m[1], m[2], m[3]); }
  function product(a, b) {
    const out = [];
    for (let i = 0; i < 4; ++i) {
      for (let j = 0; j < 4; ++j) {
        let sum = 0;
        for (let k = 0; k < 4; ++k) sum += a[i][k] * b[k][j];
        out.push(sum);
      }
    }
    return new VrmlMatrix(...out);
  }
  function translation(v) {
    const m = identity();
    m[12] = Number(v.x); m[13] = Number(v.y); m[14] = Number(v.z);
    return new VrmlMatrix(...m);
  }
  function scaling(v) {
    const m = identity();
    m[0] = Number(v.x); m[5] = Number(v.y); m[10] = Number(v.z);
    return new VrmlMatrix(...m);
  }
  function rotating(r) {
    const l = Math.hypot(r.x, r.y, r.z) || 1, s = Math.sin(r.angle / 2) / l;
    const x = r.x * s, y = r.y * s, z = r.z * s, w = Math.cos(r.angle / 2);
    return new VrmlMatrix(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,
                          2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,
                          2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0,
                          0, 0, 0, 1);
  }
  // The rotation whose matrix has these three rows, each of length one.
  function rotationOf(r) {
    const trace = r[0][0] + r[1][1] + r[2][2];
    let x, y, z, w;
    if (trace > 0) {
      const s = 2 * Math.sqrt(trace + 1);
      w = s / 4; x = (r[1][2] - r[2][1]) / s; y = (r[2][0] - r[0][2]) / s; z = (r[0][1] - r[1][0]) / s;
    } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
      const s = 2 * Math.sqrt(1 + r[0][0] - r[1][1] - r[2][2]);
      w = (r[1][2] - r[2][1]) / s; x = s / 4; y = (r[1][0] + r[0][1]) / s; z = (r[2][0] + r[0][2]) / s;
    } else if (r[1][1] > r[2][2]) {
      const s = 2 * Math.sqrt(1 + r[1][1] - r[0][0] - r[2][2]);
      w = (r[2][0] - r[0][2]) / s; x = (r[1][0] + r[0][1]) / s; y = s / 4; z = (r[2][1] + r[1][2]) / s;
    } else {
      const s = 2 * Math.sqrt(1 + r[2][2] - r[0][0] - r[1][1]);
      w = (r[0][1] - r[1][0]) / s; x = (r[2][0] + r[0][2]) / s; y = (r[2][1] + r[1][2]) / s; z = s / 4;
    }
    w = Math.max(-1, Math.min(1, w));
    const sin = Math.sqrt(1 - w * w);
    return sin < 1e-9 ? new SFRotation(0, 0, 1, 0)
                      : new SFRotation(x / sin, y / sin, z / sin, 2 * Math.acos(w));
  }

  class VrmlMatrix {
    constructor(...values) {
      const numbers = values.length === 16 ? values.map(Number) : identity();
      rows(numbers).forEach(function (row, i) { this[i] = row; }, this);
    }
    // Translation, rotation and scale, each optional, about `center` with the scale's own
    // orientation, in the order a Transform node applies them.
    setTransform(t, r, s, so, c) {
      const none = new SFVec3f(0, 0, 0);
      const center = c || none, turn = so || new SFRotation();
      let m = translation(center.negate());
      m = product(m, rotating(turn.inverse()));
      if (s) m = product(m, scaling(s));
      m = product(m, rotating(turn));
      if (r) m = product(m, rotating(r));
      m = product(m, translation(center));
      if (t) m = product(m, translation(t));
      for (let i = 0; i < 4; ++i) this[i] = m[i];
    }
    // Fills what it is given of the translation, the rotation and the scale (the scale taken
    // along the matrix's own axes).
    getTransform(t, r, s) {
      if (t) { t.x = this[3][0]; t.y = this[3][1]; t.z = this[3][2]; }
      const scale = [0, 1, 2].map(function (i) {
        return Math.hypot(this[i][0], this[i][1], this[i][2]);
      }, this);
      const det = this[0][0] * (this[1][1] * this[2][2] - this[1][2] * this[2][1]) -
                  this[0][1] * (this[1][0] * this[2][2] - this[1][2] * this[2][0]) +
                  this[0][2] * (this[1][0] * this[2][1] - this[1][1] * this[2][0]);
      if (det < 0) scale.forEach(function (v, i) { scale[i] = -v; });
      if (s) { s.x = scale[0]; s.y = scale[1]; s.z = scale[2]; }
      if (r) {
        const unit = [0, 1, 2].map(function (i) {
          return [0, 1, 2].map(function (j) { return scale[i] ? this[i][j] / scale[i] : 0; }, this);
        }, this);
        const q = rotationOf(unit);
        r.x = q.x; r.y = q.y; r.z = q.z; r.angle = q.angle;
      }
    }
    inverse() {
      const a = [this[0].slice(), this[1].slice(), this[2].slice(), this[3].slice()];
      const b = rows(identity());
      for (let col = 0; col < 4; ++col) {
        let pivot = col;
        for (let i = col + 1; i < 4; ++i) if (Math.abs(a[i][col]) > Math.abs(a[pivot][col])) pivot = i;
        if (a[pivot][col] === 0) return new VrmlMatrix();  // singular: no inverse, as Coin says
        [a[col], a[pivot]] = [a[pivot], a[col]];
        [b[col], b[pivot]] = [b[pivot], b[col]];
        const p = a[col][col];
        for (let j = 0; j < 4; ++j) { a[col][j] /= p; b[col][j] /= p; }
        for (let i = 0; i < 4; ++i) {
          if (i === col) continue;
          const f = a[i][col];
          for (let j = 0; j < 4; ++j) { a[i][j] -= f * a[col][j]; b[i][j] -= f * b[col][j]; }
        }
      }
      return new VrmlMatrix(...flat(b));
    }
    transpose() {
      const out = [];
      for (let j = 0; j < 4; ++j) for (let i = 0; i < 4; ++i) out.push(this[i][j]);
      return new VrmlMatrix(...out);
    }
    multLeft(m) { return product(m, this); }
    multRight(m) { return product(this, m); }
    // The point as a row vector times the matrix.
    multVecMatrix(v) {
      const p = [v.x, v.y, v.z, 1].map(Number), out = [0, 0, 0, 0];
      for (let j = 0; j < 4; ++j) for (let k = 0; k < 4; ++k) out[j] += p[k] * this[k][j];
      return new SFVec3f(out[0] / out[3], out[1] / out[3], out[2] / out[3]);
    }
    // The matrix times the point as a column vector.
    multMatrixVec(v) {
      const p = [v.x, v.y, v.z, 1].map(Number), out = [0, 0, 0, 0];
      for (let i = 0; i < 4; ++i) for (let k = 0; k < 4; ++k) out[i] += this[i][k] * p[k];
      return new SFVec3f(out[0] / out[3], out[1] / out[3], out[2] / out[3]);
    }
    toString() { return flat(this).join(' '); }
  }

  Object.assign(global, { SFImage, VrmlMatrix });
})(this);
)js";

}  // namespace

// The pointer is to a constant of the program: it stays valid throughout and is not to be freed.
// In the script, a matrix that mirrors has no single right split into scale and rotation, so
// getTransform makes all three scales negative when the determinant is. Scale (-1, 1, 1) thus
// reads back as (-1, -1, -1) with a half turn about x, which gives the same matrix. inverse swaps
// in the row with the largest pivot at each column, which avoids dividing by a zero that a row
// swap can remove.
const char* imageAndMatrixPrelude() { return kImageAndMatrix; }

}  // namespace pelorane::coin
