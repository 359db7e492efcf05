// shell.js — starts moonforge on the page and looks after it while it runs.
//
// Sets up emscripten's Module before moonforge.js loads: the canvas, the loading bar (the bytes
// of the program and of the data package together, never going backwards), the error line (a
// failed download, an abort, an uncaught error of the game's own scripts, a start-up problem the
// game reports) and the console as the program's output. Once the first frames are shown the
// loading bar goes away and document.body's data-state reads "running" ("failed" after an
// error).
//
// While the page runs it also: suspends the game's audio contexts while the page is hidden and
// resumes them when it shows; shows a message with a reload button while the WebGL context is
// lost (the game rebuilds its GPU objects when the browser gives it back); asks for full screen
// on the first tap in a mobile browser; and inside Telegram drives the mini-app API (ready after
// the first frame, expand, no vertical swipes, a closing confirmation while a match runs, the
// viewport, safe areas and theme colour, haptics on hits taken and level-ups). The Telegram
// script is loaded from its official address only when the page runs inside Telegram. Once the
// game runs it registers the service worker (sw.js) that keeps this build for the next visit.
// window.moonforge offers the page's hosts and tests a few read-outs and the way to hand the
// host's replies to the game (queued until the first frame when they come earlier).
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const statusLine = document.getElementById("status");
  const barFill = document.getElementById("bar-fill");
  const errorLine = document.getElementById("error");
  const lostBox = document.getElementById("lost");
  const root = document.documentElement;
  const TELEGRAM_SCRIPT = "https://telegram.org/js/telegram-web-app.js";
  const BACK_BUTTON_CHECK_MS = 250;  // how often the back button follows the game's scene
  // Raw sizes of the program and the data package, written in by the build (web/pack.mjs).
  const PACKED_SIZES = null; // @sizes
  // The build's name, a hash of its files, written in by the build too.
  const BUILD = "dev"; // @build
  let failed = false;
  let running = false;

  function showError(message) {
    failed = true;
    document.body.dataset.state = "failed";
    loading.hidden = true;
    errorLine.textContent = String(message);  // text, never markup
    errorLine.hidden = false;
    console.error(String(message));
  }

  // --- the loading bar: bytes of moonforge.wasm and moonforge.data together -------------------
  const progress = { wasm: [0, 0], data: [0, 0], shown: 0 };

  function expectedSize(name, reported) {
    if (PACKED_SIZES && PACKED_SIZES[name] > 0) return PACKED_SIZES[name];
    return reported > 0 ? reported : 0;
  }

  function showProgress() {
    const [wl, wt] = progress.wasm;
    const [dl, dt] = progress.data;
    const total = wt + dt;
    if (total <= 0) return;
    // Never backwards: a total that only becomes known late must not pull the bar back.
    progress.shown = Math.max(progress.shown, Math.min(1, (wl + dl) / total));
    barFill.style.width = (progress.shown * 100).toFixed(1) + "%";
  }

  // emscripten reports the data package as "Downloading data... (loaded/total)".
  function setStatus(text) {
    if (failed || !text) return;
    const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
    if (m) {
      statusLine.textContent = "Loading…";
      progress.data = [Number(m[1]), expectedSize("moonforge.data", Number(m[2]))];
      showProgress();
    } else if (!running) {
      statusLine.textContent = text.replace(/\.\.\.$/, "…");
    }
  }

  // Compiles moonforge.wasm while it downloads and counts its bytes for the bar.
  function instantiateWasm(imports, done) {
    fetch("moonforge.wasm", { credentials: "same-origin" }).then((response) => {
      if (!response.ok) throw new Error("moonforge.wasm: HTTP " + response.status);
      const header = Number(response.headers.get("Content-Length")) || 0;
      const encoded = !!response.headers.get("Content-Encoding");
      progress.wasm = [0, expectedSize("moonforge.wasm", encoded ? 0 : header)];
      if (progress.wasm[1] === 0) progress.wasm[1] = header * 3;  // a guess until it is done
      const reader = response.body.getReader();
      const counted = new ReadableStream({
        async pull(controller) {
          const { done: end, value } = await reader.read();
          if (end) {
            progress.wasm[1] = progress.wasm[0];
            showProgress();
            controller.close();
            return;
          }
          progress.wasm[0] += value.byteLength;
          showProgress();
          controller.enqueue(value);
        },
      });
      const body = new Response(counted, { headers: { "Content-Type": "application/wasm" } });
      return WebAssembly.instantiateStreaming(body, imports);
    }).then((result) => done(result.instance, result.module))
      .catch((e) => showError("moonforge.wasm could not be loaded: " + e));
    return {};
  }

  function monitorRunDependencies(left) {
    if (left === 0 && !failed) statusLine.textContent = "Starting…";
  }

  // --- the settings mirrored to Telegram's cloud storage -----------------------------------------
  // The game keeps its settings (and its saved run) as one text in local storage; inside
  // Telegram each save is also written, with the time it was made, to the app's cloud storage,
  // so the player's other devices get it. The copy is one JSON text {saved, prefs} cut into
  // values of at most 4096 characters (the storage's limit) under "prefs_0", "prefs_1", ...,
  // with their number under "prefs_count"; writes come at most one per CLOUD_WRITE_GAP_MS, the
  // last save winning. Before the game reads its settings the page waits up to CLOUD_WAIT_MS
  // for the cloud's copy and takes it when it is newer than this device's. Unreachable, the
  // cloud changes nothing: the local copy stays the source. A copy that does not parse is
  // ignored with one warning.
  const PREFS_ITEM = "moonforge.prefs";              // the game's own item (engine/platform/web)
  const PREFS_SAVED_ITEM = "moonforge.prefs.saved";  // when it was saved, ms since 1970
  const CLOUD_PREFIX = "prefs_";
  const CLOUD_VALUE_MAX = 4096;     // characters in one cloud value
  const CLOUD_CHUNKS_MAX = 32;      // values one copy may take
  const CLOUD_WRITE_GAP_MS = 5000;  // the least time between two writes
  const CLOUD_WAIT_MS = 1500;       // the longest the start waits for the cloud's copy

  let cloudWarned = false;
  function warnCloud(message) {
    if (cloudWarned) return;
    cloudWarned = true;
    console.warn("moonforge: " + message);
  }

  function cloudStore() {
    if (!telegram || !telegram.CloudStorage) return null;
    if (typeof telegram.isVersionAtLeast === "function" && !telegram.isVersionAtLeast("6.9")) return null;
    return telegram.CloudStorage;
  }

  function localItem(name) {
    try {
      return window.localStorage.getItem(name);
    } catch {
      return null;
    }
  }

  function setLocalItem(name, value) {
    try {
      window.localStorage.setItem(name, value);
    } catch {
      // storage off or full: the game warns about its own item
    }
  }

  const isObject = (v) => typeof v === "object" && v !== null && !Array.isArray(v);

  // The cloud's copy as {saved, prefs}, or null: none, unreachable or not parsing.
  function readCloudPrefs() {
    return new Promise((done) => {
      const store = cloudStore();
      if (!store) return done(null);
      const unparsable = () => {
        warnCloud("the settings in Telegram's cloud storage do not parse; this device's are kept");
        done(null);
      };
      try {
        store.getItem(CLOUD_PREFIX + "count", (error, count) => {
          if (error || !count) return done(null);
          const n = Number(count);
          if (!Number.isInteger(n) || n < 1 || n > CLOUD_CHUNKS_MAX) return unparsable();
          const keys = Array.from({ length: n }, (_, i) => CLOUD_PREFIX + i);
          store.getItems(keys, (failed, values) => {
            if (failed || !values) return done(null);
            try {
              const copy = JSON.parse(keys.map((k) => values[k] || "").join(""));
              if (copy && Number.isFinite(copy.saved) && typeof copy.prefs === "string" &&
                  isObject(JSON.parse(copy.prefs))) return done(copy);
            } catch {
              // falls through to the warning
            }
            unparsable();
          });
        });
      } catch {
        done(null);
      }
    });
  }

  let cloudRead = null;         // the cloud's copy being read, once Telegram is there
  let cloudWriteTimer = 0;      // a write waiting for its turn
  let cloudLastWrite = -Infinity;
  let cloudPending = null;      // {saved, prefs} to write next

  function writeCloudPrefs() {
    cloudWriteTimer = 0;
    const store = cloudStore();
    if (!store || !cloudPending) return;
    const text = JSON.stringify(cloudPending);
    cloudPending = null;
    cloudLastWrite = performance.now();
    const chunks = [];
    for (let i = 0; i < text.length; i += CLOUD_VALUE_MAX) chunks.push(text.slice(i, i + CLOUD_VALUE_MAX));
    if (chunks.length > CLOUD_CHUNKS_MAX) {
      warnCloud("the settings are too large for Telegram's cloud storage; they stay on this device");
      return;
    }
    const failed = (error) => error && warnCloud("Telegram's cloud storage refused the settings: " + error);
    try {
      chunks.forEach((chunk, i) => store.setItem(CLOUD_PREFIX + i, chunk, failed));
      store.setItem(CLOUD_PREFIX + "count", String(chunks.length), failed);
    } catch (e) {
      failed(e);
    }
  }

  function mirrorToCloud(saved, prefs) {
    if (!cloudStore()) return;
    cloudPending = { saved: saved, prefs: prefs };
    if (cloudWriteTimer) return;
    const wait = Math.max(0, cloudLastWrite + CLOUD_WRITE_GAP_MS - performance.now());
    cloudWriteTimer = setTimeout(writeCloudPrefs, wait);
  }

  // A save of the game's settings (web_prefs.cpp calls it after writing local storage).
  function onPrefsSaved(text) {
    const saved = Date.now();
    setLocalItem(PREFS_SAVED_ITEM, String(saved));
    mirrorToCloud(saved, text);
  }

  function startCloudPrefs() {
    if (!cloudRead) cloudRead = readCloudPrefs();
  }

  // Before the game reads its settings: the newer of the two copies becomes the local one, and
  // a local copy the cloud lacks goes up.
  function settleCloudPrefs() {
    const started = performance.now();
    const waitForTelegram = () => new Promise((done) => {
      const check = () => {
        if (cloudRead || performance.now() - started > CLOUD_WAIT_MS) return done();
        setTimeout(check, 20);
      };
      check();
    });
    const timeout = () => new Promise((done) => setTimeout(() => done(null),
      Math.max(0, CLOUD_WAIT_MS - (performance.now() - started))));
    return waitForTelegram().then(() => cloudRead ? Promise.race([cloudRead, timeout()]) : null)
      .then((copy) => {
        const local = localItem(PREFS_ITEM);
        const localSaved = Number(localItem(PREFS_SAVED_ITEM)) || 0;
        if (copy && (local === null || copy.saved > localSaved)) {
          setLocalItem(PREFS_ITEM, copy.prefs);
          setLocalItem(PREFS_SAVED_ITEM, String(copy.saved));
        } else if (local !== null && (!copy || localSaved > copy.saved)) {
          mirrorToCloud(localSaved, local);
        }
      });
  }

  function preRun() {
    if (!inTelegram) return;
    Module.addRunDependency("cloud settings");
    settleCloudPrefs().finally(() => Module.removeRunDependency("cloud settings"));
  }

  // --- Telegram --------------------------------------------------------------------------------
  // The page runs inside Telegram when Telegram opened it with its launch parameters or gives it
  // its web-view bridge; a page that already has the app object (a test's fake) uses that.
  function insideTelegram() {
    if (window.Telegram && window.Telegram.WebApp) return true;
    return /[#&?]tgWebApp(Data|Version|Platform)=/.test(location.hash + location.search) ||
           typeof window.TelegramWebviewProxy !== "undefined";
  }

  let telegram = null;  // Telegram.WebApp once it is there

  function telegramInsets() {
    if (!telegram) return;
    const a = telegram.safeAreaInset || {};
    const b = telegram.contentSafeAreaInset || {};
    for (const side of ["top", "right", "bottom", "left"]) {
      const px = (Number(a[side]) || 0) + (Number(b[side]) || 0);
      root.style.setProperty("--tg-inset-" + side, px + "px");
    }
    const height = Number(telegram.viewportHeight) || 0;
    if (height > 0) root.style.setProperty("--app-height", height + "px");
    window.dispatchEvent(new Event("resize"));  // the game measures the canvas again
  }

  // A call of the app that older clients lack: skipped where the client is older than
  // `version` or the method is not there, and a refusal is no error.
  function telegramCall(version, object, method, ...args) {
    if (!object || typeof object[method] !== "function") return undefined;
    if (version && typeof telegram.isVersionAtLeast === "function" &&
        !telegram.isVersionAtLeast(version)) return undefined;
    try {
      return object[method](...args);
    } catch (e) {
      console.warn(`moonforge: Telegram refused ${method}: ${e && e.message ? e.message : e}`);
      return undefined;
    }
  }

  // The page's background, and Telegram's header and background, in the theme's colour.
  function telegramTheme() {
    const bg = telegram.themeParams && telegram.themeParams.bg_color;
    if (typeof bg !== "string" || !/^#[0-9a-fA-F]{3,8}$/.test(bg)) return;
    root.style.setProperty("--page-background", bg);
    telegramCall("6.1", telegram, "setHeaderColor", bg);
    telegramCall("6.1", telegram, "setBackgroundColor", bg);
  }

  // While Telegram is in the background (another chat, the app switcher) the game pauses and
  // is muted; back in front the sound returns and the game stays paused until the player
  // continues it.
  let telegramInactive = false;
  function telegramActive(active) {
    telegramInactive = !active;
    if (!active && Module._moonforge_open_pause) Module._moonforge_open_pause();
    updateSound();
  }

  // The back button shows during a run (arena or school) and opens its pause menu; on the main
  // menu it is hidden, so Telegram's own back closes the app as usual.
  let backShown = false;
  function followRunForBackButton() {
    const back = telegram.BackButton;
    if (!back || !running) return;
    const inRun = Module._moonforge_run_state() > 0;
    if (inRun === backShown) return;
    backShown = inRun;
    telegramCall("6.1", back, inRun ? "show" : "hide");
  }

  function startTelegram(app) {
    telegram = app;
    telegramTheme();
    app.expand();
    if (typeof app.disableVerticalSwipes === "function") app.disableVerticalSwipes();
    for (const name of ["viewportChanged", "safeAreaChanged", "contentSafeAreaChanged",
                        "fullscreenChanged"]) {
      app.onEvent(name, telegramInsets);
    }
    app.onEvent("themeChanged", telegramTheme);
    app.onEvent("activated", () => telegramActive(true));
    app.onEvent("deactivated", () => telegramActive(false));
    if (app.BackButton) {
      telegramCall("6.1", app.BackButton, "onClick", () => {
        if (Module._moonforge_open_pause) Module._moonforge_open_pause();
      });
      setInterval(followRunForBackButton, BACK_BUTTON_CHECK_MS);
    }
    // Full screen, and the screen held upright (Telegram locks the orientation it finds), where
    // the client can.
    telegramCall("8.0", app, "requestFullscreen");
    if (window.innerHeight >= window.innerWidth) telegramCall("8.0", app, "lockOrientation");
    telegramInsets();
    startCloudPrefs();
    if (running) app.ready();
  }

  function loadTelegram() {
    if (window.Telegram && window.Telegram.WebApp) {
      startTelegram(window.Telegram.WebApp);
      return;
    }
    const script = document.createElement("script");
    script.src = TELEGRAM_SCRIPT;
    script.onload = () => window.Telegram && window.Telegram.WebApp &&
                          startTelegram(window.Telegram.WebApp);
    script.onerror = () => console.warn("moonforge: the Telegram app script did not load");
    document.head.appendChild(script);
  }

  const inTelegram = insideTelegram();
  if (inTelegram) loadTelegram();

  // Events the game sends: its host messages by name, and "hit" and "levelup".
  function onGameEvent(name) {
    if (!telegram) return;
    const haptic = telegram.HapticFeedback;
    if (name === "StartMatch") telegram.enableClosingConfirmation();
    else if (name === "EndMatch") telegram.disableClosingConfirmation();
    else if (name === "hit" && haptic) haptic.impactOccurred("medium");
    else if (name === "levelup" && haptic) haptic.notificationOccurred("success");
  }

  // --- sound follows the page's visibility -----------------------------------------------------
  // The game's audio contexts are the ones made on this page; each is suspended while the page
  // is hidden and resumed when it shows.
  const audioContexts = [];
  for (const name of ["AudioContext", "webkitAudioContext"]) {
    const Original = window[name];
    if (typeof Original !== "function") continue;
    const Counted = class extends Original {
      constructor(...args) {
        super(...args);
        audioContexts.push(this);
        if (document.hidden || telegramInactive) this.suspend().catch(() => {});
      }
    };
    window[name] = Counted;
  }

  // Silent while the page is hidden or Telegram is in the background.
  function updateSound() {
    const silent = document.hidden || telegramInactive;
    for (const ctx of audioContexts) {
      if (ctx.state === "closed") continue;
      (silent ? ctx.suspend() : ctx.resume()).catch(() => {});
    }
  }
  document.addEventListener("visibilitychange", updateSound);

  // --- full screen on the first tap in a mobile browser ----------------------------------------
  function askFullscreen() {
    window.removeEventListener("touchend", askFullscreen, true);
    if (inTelegram || document.fullscreenElement || !document.fullscreenEnabled) return;
    const request = root.requestFullscreen && root.requestFullscreen({ navigationUI: "hide" });
    if (request && request.catch) request.catch(() => {});  // the browser may say no
  }
  window.addEventListener("touchend", askFullscreen, true);

  // --- the WebGL context -----------------------------------------------------------------------
  canvas.addEventListener("webglcontextlost", (e) => {
    e.preventDefault();  // so that the browser may give it back
    if (!failed) lostBox.hidden = false;
  });
  canvas.addEventListener("webglcontextrestored", () => {
    lostBox.hidden = true;
  });
  document.getElementById("reload").addEventListener("click", () => location.reload());
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());

  // Only the game's own scripts stop it; an error of another script on the page (an extension,
  // a host's) is no reason to cover the game.
  const OWN_SCRIPTS = ["moonforge.js", "shell.js"].map((f) => new URL(f, location.href).href);
  window.addEventListener("error", (e) => {
    const file = String(e.filename || "").split("?")[0];
    if (OWN_SCRIPTS.includes(file)) showError("moonforge stopped: " + (e.message || e));
    else console.warn("moonforge: an error outside the game: " + (e.message || e));
  });

  // --- the service worker: this build's files kept on the device ------------------------------
  // Registered once the game runs, so its downloads never compete with the first visit's. A
  // newer build's worker that has filled its cache is told that this page has all it needs of
  // the old one; it then takes over, and the next visit runs the newer build.
  function startServiceWorker() {
    if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
    const release = (worker) => worker && worker.postMessage("moonforge:started");
    const releaseWhenInstalled = (worker) => {
      if (!worker) return;
      worker.addEventListener("statechange", () => worker.state === "installed" && release(worker));
    };
    navigator.serviceWorker.register("sw.js").then((registration) => {
      release(registration.waiting);
      releaseWhenInstalled(registration.installing);
      registration.addEventListener("updatefound", () => releaseWhenInstalled(registration.installing));
    }).catch((e) => console.warn("moonforge: no offline copy: " + e));
  }

  function whenRunning() {
    if (failed) return;
    if (Module._moonforge_frames() < 1) {
      requestAnimationFrame(whenRunning);
      return;
    }
    running = true;
    loading.hidden = true;
    document.body.dataset.state = "running";
    if (telegram) telegram.ready();
    deliverEarlyReplies();
    startServiceWorker();
  }

  window.Module = {
    canvas: canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: setStatus,
    monitorRunDependencies: monitorRunDependencies,
    instantiateWasm: instantiateWasm,
    reportError: showError,
    onGameEvent: onGameEvent,
    onPrefsSaved: onPrefsSaved,
    preRun: [preRun],
    telegramApp: () => telegram,
    onAbort: (what) => showError("moonforge stopped: " + what),
    onRuntimeInitialized: () => requestAnimationFrame(whenRunning),
  };

  // Replies that come before the game's first frame wait here, in order, and are handed over
  // right after it: the program cannot take them earlier. A host that floods a page still
  // starting gets false once the queue is full.
  const MAX_EARLY_REPLIES = 32;
  const earlyReplies = [];

  function hostReply(method, argument) {
    const name = String(method).slice(0, 64);
    const text = String(argument);
    if (running) return deliverHostReply(name, text);
    if (failed || earlyReplies.length >= MAX_EARLY_REPLIES) {
      console.warn("moonforge: a host reply to " + name + " came before the game ran; dropped");
      return false;
    }
    earlyReplies.push([name, text]);
    return true;
  }

  function deliverEarlyReplies() {
    for (const [name, text] of earlyReplies.splice(0)) deliverHostReply(name, text);
  }

  // A host reply is cut to the game's limit here, before anything is copied into the program:
  // at most that many bytes of UTF-8, whole characters only, through the program's heap.
  function deliverHostReply(name, text) {
    const max = Module._moonforge_max_host_text();
    // Every UTF-16 unit is at least one byte of UTF-8, so max + 1 units are enough to tell.
    let head = text.slice(0, max + 1);
    const last = head.charCodeAt(head.length - 1);
    if (last >= 0xd800 && last <= 0xdbff) head = head.slice(0, -1);  // half a surrogate pair
    const bytes = Math.min(Module.lengthBytesUTF8(head), max);
    const nameBytes = Module.lengthBytesUTF8(name) + 1;
    const memory = Module._malloc(nameBytes + bytes + 1);
    if (!memory) return false;
    try {
      Module.stringToUTF8(name, memory, nameBytes);
      // Writes whole characters only, within bytes + 1 (the terminating zero included).
      Module.stringToUTF8(head, memory + nameBytes, bytes + 1);
      const cut = Module.lengthBytesUTF8(head) > max || head.length < text.length;
      return Module._moonforge_host_message(memory, memory + nameBytes, cut ? text.length : 0) === 1;
    } finally {
      Module._free(memory);
    }
  }

  window.moonforge = {
    build: () => BUILD,
    frames: () => Module._moonforge_frames(),
    touchesBegan: () => Module._moonforge_touches_began(),
    lastTouch: () => [Module._moonforge_last_touch_x(), Module._moonforge_last_touch_y()],
    keysPressed: () => Module._moonforge_keys_pressed(),
    lastKey: () => Module._moonforge_last_key(),  // an eng::Key value
    renderer: () => Module.UTF8ToString(Module._moonforge_renderer()),
    sound: () => Module._moonforge_sound() === 1,
    sceneScale: () => Module._moonforge_scene_scale(),
    pixelCeiling: () => Module._moonforge_pixel_ceiling(),  // the 3D image's most pixels now
    audioStates: () => audioContexts.map((ctx) => ctx.state),
    runState: () => Module._moonforge_run_state(),  // 0 menu, 1 a run, 2 its pause menu open
    loadingProgress: () => progress.shown,
    // A reply of the host page to one of the game's match messages; true when the game took it
    // (before the first frame: when it was queued for it).
    hostReply: hostReply,
  };

  document.body.dataset.state = "loading";
  const program = document.createElement("script");
  program.src = "moonforge.js";
  program.async = true;
  program.onerror = () => showError("moonforge.js could not be loaded.");
  document.body.appendChild(program);
})();
