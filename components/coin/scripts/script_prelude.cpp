/*
 * Prepares the JavaScript engines that run a world's scripts. prepareScriptEngines() sets the size
 * of the engine's stack, and scriptPrelude() builds the text that gives an engine its bounded
 * builtins, the SF and MF classes, the node wrapper and the scope helpers. Both take their limits
 * from ScriptValues, so the checks made in JavaScript and the stack beneath them follow the same
 * constants. Inside the text the builtins are wrapped first, then the classes are defined, and
 * later steps put names such as __wrapNode, __scope and __slot on the global object. The stack
 * size has to be set before the engine that evaluates the text is made.
 */
#include "script_prelude.h"

#include "script_image_matrix.h"
#include "script_values.h"

namespace pelorane::coin {
namespace {

// Names starting with "__" are the component's own; scripts have no reason to use them.
const char* const kPrelude = R"js(
(function (global, bounds) {
  'use strict';

  // Builtins that make their whole result in one native call, past the reach of the watchdog,
  // are checked first: a script asking for more than the bounds gets a RangeError at its line.
  const maxItems = bounds.items, maxChars = bounds.chars, maxBytes = bounds.chars * 2;
  function tooLarge(what, size, most) {
    throw new RangeError(what + ' : ' + size + ', au plus ' + most);
  }
  // Held here, so that a script changing Function.prototype.apply never reaches the natives.
  const apply = Reflect.apply, construct = Reflect.construct;
  function guard(owner, name, check) {
    const native = owner[name];
    if (typeof native !== 'function') return;
    const guarded = { [name](...args) { check(this, args); return apply(native, this, args); } };
    Object.defineProperty(owner, name, { value: guarded[name], writable: true, configurable: true });
  }
  function itemsOf(what, list) {
    const count = Number(Object(list).length);
    if (count > maxItems) tooLarge(what + ' (valeurs)', count, maxItems);
    return count > 0 ? count : 0;
  }
  function charsOf(text) {
    return typeof text === 'string' ? text.length : text == null ? 0 : String(text).length;
  }
  function checkChars(what, count) {
    if (!(count <= maxChars)) tooLarge(what + ' (caractères)', count, maxChars);
  }
  // concat runs over its arguments' items too.
  guard(Array.prototype, 'concat', function (self, args) {
    args.reduce(function (count, item) {
      const spread = item !== null && typeof item === 'object' &&
                     (Array.isArray(item) || item[Symbol.isConcatSpreadable]);
      const total = count + (spread ? Number(item.length) : 1);
      if (total > maxItems) tooLarge('Array.prototype.concat (valeurs)', total, maxItems);
      return total;
    }, itemsOf('Array.prototype.concat', self));
  });
  ['copyWithin', 'every', 'fill', 'filter', 'find', 'findIndex', 'forEach',
   'includes', 'indexOf', 'lastIndexOf', 'map', 'reduce', 'reduceRight', 'reverse', 'slice',
   'some', 'sort', 'splice', 'unshift'].forEach(function (name) {
    guard(Array.prototype, name, function (self) { itemsOf('Array.prototype.' + name, self); });
  });
  // Arrays and typed arrays joined: their items' text and the separators between them.
  const typedArray = Object.getPrototypeOf(Int8Array.prototype);
  [[Array.prototype, 'Array'], [typedArray, 'TypedArray']].forEach(function (owner) {
    ['join', 'toString', 'toLocaleString'].forEach(function (name) {
      const what = owner[1] + '.prototype.' + name;
      guard(owner[0], name, function (self, args) {
        const count = itemsOf(what, self);
        const separator = name === 'join' && args[0] !== undefined ? charsOf(args[0]) : 1;
        let chars = count * separator;
        for (let i = 0; i < count && chars <= maxChars; ++i) chars += charsOf(self[i]);
        checkChars(what, chars);
      });
    });
  });
  // Escapes make up to nine characters of one.
  ['escape', 'encodeURI', 'encodeURIComponent'].forEach(function (name) {
    guard(global, name, function (self, args) { checkChars(name, charsOf(args[0]) * 9); });
  });
  guard(String, 'raw', function (self, args) {
    if (args[0] !== null && typeof args[0] === 'object') itemsOf('String.raw', args[0].raw);
  });
  guard(Array, 'from', function (self, args) { itemsOf('Array.from', args[0]); });
  guard(String.prototype, 'repeat', function (self, args) {
    checkChars('String.prototype.repeat', String(self).length * Number(args[0]));
  });
  ['padStart', 'padEnd'].forEach(function (name) {
    guard(String.prototype, name, function (self, args) {
      checkChars('String.prototype.' + name, Number(args[0]));
    });
  });
  guard(String.prototype, 'concat', function (self, args) {
    checkChars('String.prototype.concat', args.reduce(function (sum, part) {
      return sum + charsOf(part);
    }, String(self).length));
  });
  guard(String.prototype, 'split', function (self, args) {
    const limit = args[1] === undefined ? Infinity : args[1] >>> 0;
    if (String(self).length > maxItems && limit > maxItems)
      tooLarge('String.prototype.split (valeurs)', String(self).length, maxItems);
  });
  // What a replacement may make, counted before or as it is made; `at` is where the
  // replacement is among `args`.
  function checkReplace(what, text, args, at) {
    const by = args[at];
    if (typeof by === 'function') {
      // Each replacement is counted as it is made.
      let chars = text.length;
      args[at] = function (...found) {
        const piece = String(apply(by, this, found));
        chars += piece.length;
        checkChars(what, chars);
        return piece;
      };
      return;
    }
    // Each match may be replaced by the replacement, whose $ patterns may each bring the text.
    const replacement = String(by);
    let patterns = 0;
    for (let i = 0; i < replacement.length; ++i) patterns += replacement[i] === '$' ? 1 : 0;
    checkChars(what,
               text.length + (text.length + 1) * (replacement.length + patterns * text.length));
  }
  guard(String.prototype, 'replace', function (self, args) {
    checkReplace('String.prototype.replace', String(self), args, 1);
  });
  // The regular expressions' own methods, which the string methods call and a script may too.
  guard(RegExp.prototype, Symbol.replace, function (self, args) {
    checkReplace('RegExp.prototype[Symbol.replace]', String(args[0]), args, 1);
  });
  guard(RegExp.prototype, Symbol.match, function (self, args) {
    if (self.global && String(args[0]).length > maxItems)
      tooLarge('RegExp.prototype[Symbol.match] (valeurs)', String(args[0]).length, maxItems);
  });
  guard(RegExp.prototype, Symbol.split, function (self, args) {
    const limit = args[1] === undefined ? Infinity : args[1] >>> 0;
    if (String(args[0]).length > maxItems && limit > maxItems)
      tooLarge('RegExp.prototype[Symbol.split] (valeurs)', String(args[0]).length, maxItems);
  });
  // The size of what JSON.stringify would write, walked as it walks, without writing it.
  guard(JSON, 'stringify', function (self, args) {
    const replacer = typeof args[1] === 'function' ? args[1] : null;
    const indent = typeof args[2] === 'number' ? Math.min(10, args[2])
                 : typeof args[2] === 'string' ? Math.min(10, args[2].length) : 0;
    let items = 0, chars = 0;
    const open = [];
    function walk(holder, key, value, depth) {
      if (++items > maxItems) tooLarge('JSON.stringify (valeurs)', items, maxItems);
      if (value !== null && typeof value === 'object' && typeof value.toJSON === 'function')
        value = value.toJSON(key);
      if (replacer) value = replacer.call(holder, key, value);
      chars += charsOf(key) + 4 + depth * indent;
      if (value === null || typeof value !== 'object') {
        chars += typeof value === 'string' ? value.length * 6 : 24;
      } else if (open.indexOf(value) < 0) {
        open.push(value);
        const keys = Array.isArray(value) ? null : Object.keys(value);
        const count = keys ? keys.length : itemsOf('JSON.stringify', value);
        for (let i = 0; i < count && chars <= maxChars; ++i) {
          const name = keys ? keys[i] : String(i);
          walk(value, name, value[name], depth + 1);
        }
        open.pop();
      }
      checkChars('JSON.stringify', chars);
    }
    walk({ '': args[0] }, '', args[0], 0);
  });
  // A spread call (f(...list)) takes the items of a native iterator in one native loop, onto
  // the engine's stack: they stop at the bound, which that stack holds. for...of counts too.
  const counted = Symbol('items');
  [[][Symbol.iterator](), ''[Symbol.iterator](), new Set()[Symbol.iterator](),
   new Map()[Symbol.iterator]()].forEach(function (iterator) {
    const owner = Object.getPrototypeOf(iterator);
    guard(owner, 'next', function (self) {
      const count = (self[counted] || 0) + 1;
      if (count > maxItems) tooLarge('itérateur (valeurs)', count, maxItems);
      self[counted] = count;
    });
  });
  // Typed arrays and their buffers take all their bytes at once. Each constructor is replaced
  // by one that checks first and shares the native's prototype, so that instanceof and
  // subclasses hold, and an instance's constructor leads back to the check.
  ['ArrayBuffer', 'SharedArrayBuffer', 'Int8Array', 'Uint8Array', 'Uint8ClampedArray',
   'Int16Array', 'Uint16Array', 'Int32Array', 'Uint32Array', 'Float32Array',
   'Float64Array'].forEach(function (name) {
    const native = global[name];
    if (typeof native !== 'function') return;
    const size = native.BYTES_PER_ELEMENT || 1;
    const guarded = function (...args) {
      if (new.target === undefined) throw new TypeError(name + ' : appel sans new');
      const first = args[0];
      const count = typeof first === 'object' && first !== null
                  ? (first instanceof global.ArrayBuffer ? 0 : itemsOf(name, first))
                  : Number(first);
      if (count * size > maxBytes) tooLarge(name + ' (octets)', count * size, maxBytes);
      // Each item may become a key or a value of its own (Object.keys, entries...).
      if (name.endsWith('Array')) itemsOf(name, { length: count });
      return construct(native, args, new.target === guarded ? native : new.target);
    };
    Object.setPrototypeOf(guarded, native);
    guarded.prototype = native.prototype;
    Object.defineProperty(native.prototype, 'constructor',
                          { value: guarded, writable: true, configurable: true });
    global[name] = guarded;
  });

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
  // What cannot be sent is refused at the assignment, so that the script hears of it there.
  function checkSent(name, v) {
    if (typeof v === 'string') checkChars('« ' + name + ' »', v.length);
    if (v === null || typeof v !== 'object' || v instanceof SFNode) return;
    const count = v.length;
    if (typeof count === 'number' && count > maxItems)
      tooLarge('« ' + name + ' » (valeurs)', count, maxItems);
  }
  global.__slot = function (scope, name, value) {
    scope.__values[name] = value;
    Object.defineProperty(scope, name, {
      get: function () { return scope.__values[name]; },
      set: function (v) { checkSent(name, v); scope.__values[name] = v; scope.__assigned[name] = true; },
      enumerable: true
    });
  };
})(this, { items: %ITEMS%, chars: %CHARS% });
)js";

}  // namespace

// Call this before making the first engine, since the size is read when an engine is made. The
// setting goes through the environment, so it holds for the whole process and replaces a value put
// there earlier. The size matters because a spread call such as f(...list) puts its items on this
// stack in one native loop, and the prelude's guard on the iterators' next() ends that loop only
// when the count passes the item bound: the stack must hold that many items first.
void prepareScriptEngines() {
  // Read by each engine as it is made: the spread items of ScriptValues::kMaxItems values of
  // 8 bytes, and room for the calls around them.
  constexpr int kStackBytes = 32 << 20;
  // 32 << 20 is 33554432 bytes. At 8 bytes a value, the factor 2 keeps the spread items of one
  // call under half of the stack and leaves the rest for the calls around them. The build
  // therefore fails as soon as kMaxItems reaches 2097152, because 2097152 * 16 equals the stack
  // size and the comparison is strict. Raising the item bound that far means raising kStackBytes
  // with it.
  static_assert(kStackBytes > ScriptValues::kMaxItems * 8 * 2);
  // The variable carries the size in bytes as decimal text, here "33554432". The environment is
  // shared by all threads and inherited by child processes started later, so this belongs to
  // startup, before other threads may be reading it.
  qputenv("QV4_JS_MAX_STACK_SIZE", QByteArray::number(kStackBytes));
}

// The text checks sizes before the natives run. Its guard() replaces a builtin with a function
// that estimates the result, throws a RangeError past the bound, and otherwise calls the native it
// captured. Estimates may lean high: ["ab", "c"].join(",") counts 2 separators and 3 characters,
// so 5 for a result of 4, and replacing with "$&" in a text of 10 characters counts 10 + 11 * (2 +
// 1 * 10) = 142. When the replacement is a function, its pieces are counted as they are made. A
// new guard should also err on the high side, as an estimate too low lets the native start.
const QString& scriptPrelude() {
  // Built on the first call and kept until the program ends, so later calls reuse it. The bounds
  // go in as decimal digits because the last line of kPrelude passes them as number literals: a
  // bound of 1000 would read "items: 1000". They are replaced before the image and matrix part is
  // joined on, so a %ITEMS% or %CHARS% written in that part would stay as it is. That part follows
  // the closing call of kPrelude, so it can use what was put on the global object but not locals
  // such as guard() or tooLarge(). fromUtf8() keeps the accents of the error messages.
  static const QString text =
      QString::fromUtf8(kPrelude)
          .replace(QLatin1String("%ITEMS%"), QString::number(ScriptValues::kMaxItems))
          .replace(QLatin1String("%CHARS%"), QString::number(ScriptValues::kMaxChars)) +
      QString::fromUtf8(imageAndMatrixPrelude());
  // Evaluate the text as global code, where `this` is the global object, once per engine and ahead
  // of any script: it wraps the builtins it finds at that moment, and a second run would wrap the
  // wrappers. Then __scope(native) makes one script's scope and __slot(scope, name, value) adds a
  // name to it, without marking that first value as assigned. kPrelude reads __world but does not
  // set it, so it must exist before a script calls createVrmlFromString() or new SFNode(text).
  // __wrapNode(handle) needs get(), set() and typeName() on the handle, and turns a false from
  // set() into a TypeError.
  return text;
}

}  // namespace pelorane::coin
