#include "script_prelude.h"

#include "script_image_matrix.h"

namespace pelorane::coin {
namespace {

// Names starting with "__" are the component's own; scripts have no reason to use them.
const char* const kPrelude = R"js(
(function (global) {
  'use strict';

  // obj[0], obj[1]... stand for the named components, as worlds write either.
  function indexed(cls, names) {
    names.forEach(function (name, i) {
      Object.defineProperty(cls.prototype, String(i), {
        get: function () { return this[name]; },
        set: function (v) { this[name] = Number(v); }
      });
    });
    return cls;
  }

  class SFVec2f {
    constructor(x = 0, y = 0) { this.x = Number(x); this.y = Number(y); }
    add(v) { return new SFVec2f(this.x + v.x, this.y + v.y); }
    subtract(v) { return new SFVec2f(this.x - v.x, this.y - v.y); }
    multiply(s) { return new SFVec2f(this.x * s, this.y * s); }
    divide(s) { return new SFVec2f(this.x / s, this.y / s); }
    dot(v) { return this.x * v.x + this.y * v.y; }
    length() { return Math.sqrt(this.dot(this)); }
    negate() { return new SFVec2f(-this.x, -this.y); }
    normalize() { const l = this.length(); return l ? this.divide(l) : new SFVec2f(); }
    toString() { return this.x + ' ' + this.y; }
  }

  class SFVec3f {
    constructor(x = 0, y = 0, z = 0) { this.x = Number(x); this.y = Number(y); this.z = Number(z); }
    add(v) { return new SFVec3f(this.x + v.x, this.y + v.y, this.z + v.z); }
    subtract(v) { return new SFVec3f(this.x - v.x, this.y - v.y, this.z - v.z); }
    multiply(s) { return new SFVec3f(this.x * s, this.y * s, this.z * s); }
    divide(s) { return new SFVec3f(this.x / s, this.y / s, this.z / s); }
    dot(v) { return this.x * v.x + this.y * v.y + this.z * v.z; }
    cross(v) {
      return new SFVec3f(this.y * v.z - this.z * v.y, this.z * v.x - this.x * v.z,
                         this.x * v.y - this.y * v.x);
    }
    length() { return Math.sqrt(this.dot(this)); }
    negate() { return new SFVec3f(-this.x, -this.y, -this.z); }
    normalize() { const l = this.length(); return l ? this.divide(l) : new SFVec3f(); }
    toString() { return this.x + ' ' + this.y + ' ' + this.z; }
  }

  class SFColor {
    constructor(r = 0, g = 0, b = 0) { this.r = Number(r); this.g = Number(g); this.b = Number(b); }
    setHSV(h, s, v) {
      const c = v * s, hh = ((h % 360) + 360) % 360 / 60, x = c * (1 - Math.abs(hh % 2 - 1));
      const rgb = hh < 1 ? [c, x, 0] : hh < 2 ? [x, c, 0] : hh < 3 ? [0, c, x]
                : hh < 4 ? [0, x, c] : hh < 5 ? [x, 0, c] : [c, 0, x];
      this.r = rgb[0] + v - c; this.g = rgb[1] + v - c; this.b = rgb[2] + v - c;
    }
    getHSV() {
      const max = Math.max(this.r, this.g, this.b), min = Math.min(this.r, this.g, this.b);
      const d = max - min;
      let h = 0;
      if (d > 0) {
        h = max === this.r ? (this.g - this.b) / d : max === this.g ? 2 + (this.b - this.r) / d
                                                                    : 4 + (this.r - this.g) / d;
        h = ((h * 60) + 360) % 360;
      }
      return [h, max > 0 ? d / max : 0, max];
    }
    toString() { return this.r + ' ' + this.g + ' ' + this.b; }
  }

  // Quaternions [x, y, z, w] carry the products of rotations.
  function quaternion(r) {
    const l = Math.sqrt(r.x * r.x + r.y * r.y + r.z * r.z) || 1, s = Math.sin(r.angle / 2) / l;
    return [r.x * s, r.y * s, r.z * s, Math.cos(r.angle / 2)];
  }
  function fromQuaternion(q) {
    const w = Math.max(-1, Math.min(1, q[3])), s = Math.sqrt(1 - w * w);
    return s < 1e-9 ? new SFRotation(0, 0, 1, 0)
                    : new SFRotation(q[0] / s, q[1] / s, q[2] / s, 2 * Math.acos(w));
  }
  function product(a, b) {
    return [a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
            a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
            a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
            a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]];
  }

  class SFRotation {
    constructor(a = 0, b = 0, c = 1, d = 0) {
      if (a instanceof SFVec3f && b instanceof SFVec3f) {
        const axis = a.cross(b), la = a.length() * b.length();
        const angle = la ? Math.acos(Math.max(-1, Math.min(1, a.dot(b) / la))) : 0;
        const n = axis.length() ? axis.normalize() : new SFVec3f(0, 0, 1);
        this.x = n.x; this.y = n.y; this.z = n.z; this.angle = angle;
      } else if (a instanceof SFVec3f) {
        this.x = a.x; this.y = a.y; this.z = a.z; this.angle = Number(b);
      } else {
        this.x = Number(a); this.y = Number(b); this.z = Number(c); this.angle = Number(d);
      }
    }
    getAxis() { return new SFVec3f(this.x, this.y, this.z); }
    setAxis(v) { this.x = v.x; this.y = v.y; this.z = v.z; }
    inverse() { return new SFRotation(this.x, this.y, this.z, -this.angle); }
    multiply(r) { return fromQuaternion(product(quaternion(this), quaternion(r))); }
    multVec(v) {
      const q = quaternion(this), p = product(product(q, [v.x, v.y, v.z, 0]),
                                              [-q[0], -q[1], -q[2], q[3]]);
      return new SFVec3f(p[0], p[1], p[2]);
    }
    slerp(dest, t) {
      const a = quaternion(this);
      let b = quaternion(dest), cos = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
      if (cos < 0) { b = b.map(function (v) { return -v; }); cos = -cos; }
      let ka = 1 - t, kb = t;
      if (cos < 0.9999) {
        const angle = Math.acos(cos), s = Math.sin(angle);
        ka = Math.sin((1 - t) * angle) / s; kb = Math.sin(t * angle) / s;
      }
      return fromQuaternion(a.map(function (v, i) { return ka * v + kb * b[i]; }));
    }
    toString() { return this.x + ' ' + this.y + ' ' + this.z + ' ' + this.angle; }
  }

  indexed(SFVec2f, ['x', 'y']);
  indexed(SFVec3f, ['x', 'y', 'z']);
  indexed(SFColor, ['r', 'g', 'b']);
  indexed(SFRotation, ['x', 'y', 'z', 'angle']);

  // A node: its fields read and written by name, through the component.
  class SFNode {
    // Nodes are proxies, which the engine's instanceof does not see through.
    static [Symbol.hasInstance](value) {
      return value !== null && typeof value === 'object' && value.__handle !== undefined;
    }
    constructor(text) {
      const nodes = global.__world.createVrmlFromString(String(text));
      if (!nodes.length) throw new Error('SFNode : texte VRML sans nœud');
      return nodes[0];
    }
  }
  // A field value read from a node writes itself back when a script changes a part of it:
  // `group.children[2] = node`, `transform.translation.y = 1`.
  function live(value, writeBack) {
    if (value === null || typeof value !== 'object' || value instanceof SFNode) return value;
    return new Proxy(value, {
      set: function (t, key, item) { t[key] = item; writeBack(t); return true; }
    });
  }
  function wrapNode(handle) {
    const target = Object.create(SFNode.prototype);
    return new Proxy(target, {
      get: function (t, name) {
        if (name === '__handle') return handle;
        if (typeof name !== 'string') return t[name];
        if (name === 'toString') return function () { return handle.typeName() + ' { }'; };
        return live(handle.get(name), function (v) { handle.set(name, v); });
      },
      set: function (t, name, value) {
        if (!handle.set(String(name), value))
          throw new TypeError('champ « ' + String(name) + ' » absent ou de type différent');
        return true;
      }
    });
  }

  function arrayClass(convert) {
    return class extends Array {
      constructor(...items) { super(); for (const item of items) this.push(convert(item)); }
      static get [Symbol.species]() { return Array; }
    };
  }
  function same(v) { return v; }
  const arrays = {
    MFFloat: Number, MFTime: Number, MFString: String, MFInt32: function (v) { return v | 0; },
    MFVec2f: same, MFVec3f: same, MFColor: same, MFRotation: same, MFNode: same
  };

  Object.assign(global, { SFVec2f, SFVec3f, SFColor, SFRotation, SFNode, __wrapNode: wrapNode });
  Object.keys(arrays).forEach(function (name) { global[name] = arrayClass(arrays[name]); });

  function urls(url) {
    return Array.isArray(url) ? url.map(String) : url === undefined ? [] : [String(url)];
  }
  function browser(native) {
    return {
      getName: function () { return native.getName(); },
      getVersion: function () { return native.getVersion(); },
      getTime: function () { return native.getTime(); },
      getWorldURL: function () { return native.getWorldURL(); },
      setDescription: function (text) { native.setDescription(String(text)); },
      print: function (...parts) { native.print(parts.map(String).join(' ')); },
      createVrmlFromString: function (text) { return global.__world.createVrmlFromString(String(text)); },
      loadURL: function (url, parameter) { native.loadURL(urls(url), urls(parameter)); },
      createVrmlFromURL: function (url, node, event) {
        native.createVrmlFromURL(urls(url), node, String(event));
      },
      replaceWorld: function (nodes) {
        native.replaceWorld(nodes instanceof SFNode ? [nodes] : nodes || []);
      },
      getCurrentSpeed: function () { return native.getCurrentSpeed(); },
      getCurrentFrameRate: function () { return native.getCurrentFrameRate(); },
      addRoute: function (from, eventOut, to, eventIn) {
        native.route(from, String(eventOut), to, String(eventIn), true);
      },
      deleteRoute: function (from, eventOut, to, eventIn) {
        native.route(from, String(eventOut), to, String(eventIn), false);
      }
    };
  }

  // The scope of one script: its Browser, and its fields and eventOuts by name. An assignment
  // marks the name, so the eventOut is sent even when the value is the same.
  global.__scope = function (native) {
    const b = browser(native);
    return { Browser: b, print: b.print, trace: b.print, TRUE: true, FALSE: false,
             __values: {}, __assigned: {} };
  };
  global.__slot = function (scope, name, value) {
    scope.__values[name] = value;
    Object.defineProperty(scope, name, {
      get: function () { return scope.__values[name]; },
      set: function (v) { scope.__values[name] = v; scope.__assigned[name] = true; },
      enumerable: true
    });
  };
})(this);
)js";

}  // namespace

const QString& scriptPrelude() {
  static const QString text =
      QString::fromUtf8(kPrelude) + QString::fromUtf8(imageAndMatrixPrelude());
  return text;
}

}  // namespace pelorane::coin
