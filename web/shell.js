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
// host's replies to the game.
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

  function startTelegram(app) {
    telegram = app;
    const bg = app.themeParams && app.themeParams.bg_color;
    if (typeof bg === "string" && /^#[0-9a-fA-F]{3,8}$/.test(bg)) {
      root.style.setProperty("--page-background", bg);
    }
    app.expand();
    if (typeof app.disableVerticalSwipes === "function") app.disableVerticalSwipes();
    for (const name of ["viewportChanged", "safeAreaChanged", "contentSafeAreaChanged"]) {
      app.onEvent(name, telegramInsets);
    }
    telegramInsets();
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
        if (document.hidden) this.suspend().catch(() => {});
      }
    };
    window[name] = Counted;
  }

  document.addEventListener("visibilitychange", () => {
    for (const ctx of audioContexts) {
      if (ctx.state === "closed") continue;
      (document.hidden ? ctx.suspend() : ctx.resume()).catch(() => {});
    }
  });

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
    telegramApp: () => telegram,
    onAbort: (what) => showError("moonforge stopped: " + what),
    onRuntimeInitialized: () => requestAnimationFrame(whenRunning),
  };

  // A host reply is cut to the game's limit here, before anything is copied into the program:
  // at most that many bytes of UTF-8, whole characters only, through the program's heap.
  function hostReply(method, argument) {
    const name = String(method).slice(0, 64);
    const text = String(argument);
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
    audioStates: () => audioContexts.map((ctx) => ctx.state),
    loadingProgress: () => progress.shown,
    // A reply of the host page to one of the game's match messages; true when the game took it.
    hostReply: hostReply,
  };

  document.body.dataset.state = "loading";
  const program = document.createElement("script");
  program.src = "moonforge.js";
  program.async = true;
  program.onerror = () => showError("moonforge.js could not be loaded.");
  document.body.appendChild(program);
})();
