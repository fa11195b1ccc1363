// game-files.js -- the game's large files (pictures, sounds, movies) and the fonts, fetched
// as the player reads them, in pieces of 64 KB by HTTP byte ranges, and kept in the browser's
// cache storage for the next visit and for play without a network. The list of such files is
// game-files.json, written by scripts/web; the player finds each in its file system at
// its full size, and waits (platform/web/remote_files.cpp) for the pieces a read needs.
(function() {
  'use strict';
  const kPiece = 1 << 16;
  // At most this much in one request, so that a long read shows progress and a lost
  // connection loses little.
  const kMostPerRequest = 4 << 20;
  const kEIO = 29;
  const kENODEV = 43;

  const files = new Map();  // path in the player's files -> {url, size, pieces: Map}
  let store = null;  // the cache storage of this build's pieces
  let version = '';

  const state = {
    error: '',
    // When the last piece came, and how many requests are under way: the page waits for
    // a quiet moment before it copies itself for offline play.
    lastArrival: 0,
    underWay: 0,
    // Whether any of the game's files comes in pieces.
    any: function() { return files.size > 0; },
    // Asks for bytes to come in the background: one request at a time, in the order asked,
    // and only while the player waits for none.
    prefetch: function(path, offset, size) {
      const file = files.get(path);
      if (!file) return;
      const [first, last] = span(file, offset, size);
      if (first <= last) ahead.push({ file: file, first: first, last: last });
      if (!fetchingAhead) fetchAhead();
    },
    // Whether the bytes [offset, offset + size) of `path` are all here; true for a file
    // that is none of ours.
    here: function(path, offset, size) {
      const file = files.get(path);
      if (!file) return true;
      const [first, last] = span(file, offset, size);
      for (let i = first; i <= last; ++i)
        if (!file.pieces.has(i)) return false;
      return true;
    },
    // Brings the pieces of those bytes: from the storage, else from the server.
    fetch: async function(path, offset, size) {
      const file = files.get(path);
      if (!file) return true;
      const [first, last] = span(file, offset, size);
      ++waitedFor;
      try {
        await bring(file, first, last);
        return true;
      } catch (e) {
        state.error = file.url + ': ' + e.message;
        console.error('Vizido: the game\'s file ' + state.error);
        return false;
      } finally {
        --waitedFor;
        lastWaitedFor = performance.now();
      }
    },
    // Every piece of every file, for play without a network: calls `progress(done, total)`
    // in bytes as they come.
    keepAll: async function(progress) {
      let total = 0, done = 0;
      for (const file of files.values()) total += file.size;
      for (const file of files.values()) {
        const count = Math.ceil(file.size / kPiece);
        for (let i = 0; i < count; i += kMostPerRequest / kPiece) {
          const last = Math.min(count - 1, i + kMostPerRequest / kPiece - 1);
          await bring(file, i, last);
          done += Math.min(file.size, (last + 1) * kPiece) - i * kPiece;
          progress(done, total);
        }
      }
    },
    // Bytes of the game still to come.
    missing: function() {
      let left = 0;
      for (const file of files.values()) {
        const count = Math.ceil(file.size / kPiece);
        for (let i = 0; i < count; ++i)
          if (!file.pieces.has(i)) left += Math.min(kPiece, file.size - i * kPiece);
      }
      return left;
    },
  };
  Module.vizidoGameFiles = state;

  // Fetching ahead starts this long after the player last waited, and goes a few pieces
  // at a time, so that a read the player waits for is soon first again.
  const kQuietMs = 250;
  const kPiecesAhead = 4;
  const ahead = [];
  let fetchingAhead = false, waitedFor = 0, lastWaitedFor = 0;
  async function fetchAhead() {
    fetchingAhead = true;
    while (ahead.length) {
      if (waitedFor > 0 || performance.now() - lastWaitedFor < kQuietMs) {
        await new Promise(function(resolve) { setTimeout(resolve, kQuietMs / 2); });
        continue;
      }
      const next = ahead[0];
      const last = Math.min(next.last, next.first + kPiecesAhead - 1);
      try {
        await bring(next.file, next.first, last);
      } catch (e) {
        ahead.length = 0;  // the network is gone: the reads will say so
        break;
      }
      if (last === next.last) {
        ahead.shift();
      } else {
        next.first = last + 1;
      }
    }
    fetchingAhead = false;
  }

  function span(file, offset, size) {
    const end = Math.min(file.size, offset + Math.max(size, 1));
    if (offset >= end) return [1, 0];
    return [Math.floor(offset / kPiece), Math.floor((end - 1) / kPiece)];
  }

  function pieceKey(file, i) {
    return new URL(file.url + '?v=' + version + '&piece=' + i, location.href).href;
  }

  // The pieces first..last: those already asked for awaited, the rest brought by one
  // piece of work, marked as coming at once so that no other reader asks for them again.
  async function bring(file, first, last) {
    const asked = new Set(), mine = [];
    for (let i = first; i <= last; ++i) {
      if (file.pieces.has(i)) continue;
      if (file.coming.has(i)) {
        asked.add(file.coming.get(i));
      } else {
        mine.push(i);
      }
    }
    if (mine.length) {
      const work = load(file, mine);
      for (const i of mine) file.coming.set(i, work);
      work.catch(function() {}).finally(function() {
        for (const i of mine)
          if (file.coming.get(i) === work) file.coming.delete(i);
      });
      asked.add(work);
    }
    await Promise.all(Array.from(asked));
  }

  // Those of `list` in the storage read from it, the runs of the rest fetched, one request
  // a run.
  async function load(file, list) {
    const wanted = [];
    for (const i of list) {
      const kept = store && await store.match(pieceKey(file, i));
      if (kept) {
        file.pieces.set(i, new Uint8Array(await kept.arrayBuffer()));
      } else {
        wanted.push(i);
      }
    }
    for (let at = 0; at < wanted.length;) {
      let end = at;
      while (end + 1 < wanted.length && wanted[end + 1] === wanted[end] + 1 &&
             (end + 2 - at) * kPiece <= kMostPerRequest)
        ++end;
      await download(file, wanted[at], wanted[end]);
      at = end + 1;
    }
  }

  async function download(file, first, last) {
    const from = first * kPiece;
    const to = Math.min(file.size, (last + 1) * kPiece) - 1;
    let response, bytes;
    ++state.underWay;
    try {
      response = await fetch(file.url, { headers: { Range: 'bytes=' + from + '-' + to } });
      if (!response.ok) throw new Error('HTTP ' + response.status);
      bytes = new Uint8Array(await response.arrayBuffer());
    } finally {
      --state.underWay;
      state.lastArrival = performance.now();
    }
    // A server that ignores ranges sends the whole file.
    if (response.status === 200) {
      if (bytes.length !== file.size) throw new Error('sent ' + bytes.length + ' bytes of ' + file.size);
      bytes = bytes.subarray(from, to + 1);
    } else if (bytes.length !== to - from + 1) {
      throw new Error('sent ' + bytes.length + ' bytes of ' + (to - from + 1));
    }
    for (let i = first; i <= last; ++i) {
      const piece = bytes.slice((i - first) * kPiece, Math.min(bytes.length, (i - first + 1) * kPiece));
      file.pieces.set(i, piece);
      if (store) store.put(pieceKey(file, i), new Response(piece)).catch(function() {});
    }
  }

  // A file of the player's file system whose bytes are the pieces: reads give what is
  // there from the position on, and fail only where nothing is.
  function place(path, file) {
    const slash = path.lastIndexOf('/');
    FS.mkdirTree(path.substring(0, slash));
    const node = FS.createFile(path.substring(0, slash), path.substring(slash + 1), {}, true, false);
    Object.defineProperty(node, 'usedBytes', { get: function() { return file.size; } });
    const ops = Object.assign({}, node.stream_ops);
    ops.read = function(stream, buffer, offset, length, position) {
      let done = 0;
      while (done < length && position + done < file.size) {
        const at = position + done;
        const piece = file.pieces.get(Math.floor(at / kPiece));
        if (!piece) break;
        const inside = at % kPiece;
        const n = Math.min(length - done, piece.length - inside);
        buffer.set(piece.subarray(inside, inside + n), offset + done);
        done += n;
      }
      if (done === 0 && length > 0 && position < file.size) throw new FS.ErrnoError(kEIO);
      return done;
    };
    ops.write = function() { throw new FS.ErrnoError(kEIO); };
    // No mapping of pieces: a reader that maps a file (FreeType) reads it instead.
    ops.mmap = function() { throw new FS.ErrnoError(kENODEV); };
    node.stream_ops = ops;
  }

  // Asked for while the player still comes; placed in its files before it starts.
  const listed = fetch('game-files.json').then(function(response) {
    if (!response.ok) throw new Error('HTTP ' + response.status);
    return response.json();
  });
  Module.preRun = [].concat(Module.preRun || [], function() {
    Module.addRunDependency('game-files');
    listed.then(async function(list) {
      version = list.version;
      try {
        store = await caches.open('vizido-game');
      } catch (e) {
        store = null;  // no cache storage (a page opened from a file): fetched every visit
      }
      // Pieces of this page's earlier versions go (another page's stay).
      const mine = ['game/', 'fonts/'].map(function(folder) {
        return new URL(folder, location.href).pathname;
      });
      if (store) {
        store.keys().then(function(keys) {
          for (const key of keys) {
            const url = new URL(key.url);
            if (mine.some(function(folder) { return url.pathname.startsWith(folder); }) &&
                url.searchParams.get('v') !== version)
              store.delete(key);
          }
        }).catch(function() {});
      }
      for (const entry of list.files) {
        const file = { url: entry.url, size: entry.size, pieces: new Map(), coming: new Map() };
        files.set(entry.path, file);
        place(entry.path, file);
      }
    }).catch(function(e) {
      console.error('Vizido: game-files.json: ' + e.message + '; the game\'s large files are missing');
    }).finally(function() {
      Module.removeRunDependency('game-files');
    });
  });
})();
