// shell.js — starts moonforge on the page and reports how the start goes.
//
// Sets up emscripten's Module before moonforge.js loads: the canvas, the loading bar (fed by
// setStatus while the data package downloads and by monitorRunDependencies while the program
// and its files are prepared), the error line (a failed download, an abort, an uncaught error,
// a start-up problem the game reports, a lost WebGL context) and the console as the program's
// output. Once the first frames are shown the loading bar goes away and document.body's
// data-state reads "running" ("failed" after an error). window.moonforge offers the page's
// hosts and tests a few read-outs and the way to hand the host's replies to the game.
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const statusLine = document.getElementById("status");
  const barFill = document.getElementById("bar-fill");
  const errorLine = document.getElementById("error");
  let failed = false;
  let mostDependencies = 0;

  function setProgress(fraction) {
    const clamped = Math.max(0, Math.min(1, fraction));
    barFill.style.width = (clamped * 100).toFixed(1) + "%";
  }

  function showError(message) {
    failed = true;
    document.body.dataset.state = "failed";
    loading.hidden = true;
    errorLine.textContent = String(message);  // text, never markup
    errorLine.hidden = false;
    console.error(String(message));
  }

  // emscripten reports downloads as "Downloading data... (loaded/total)".
  function setStatus(text) {
    if (failed || !text) return;
    const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
    if (m) {
      statusLine.textContent = "Loading…";
      setProgress(Number(m[1]) / Math.max(1, Number(m[2])));
    } else {
      statusLine.textContent = text.replace(/\.\.\.$/, "…");
    }
  }

  function monitorRunDependencies(left) {
    mostDependencies = Math.max(mostDependencies, left);
    if (left === 0) statusLine.textContent = "Starting…";
    else setProgress((mostDependencies - left) / mostDependencies);
  }

  function whenRunning() {
    if (failed) return;
    if (Module._moonforge_frames() < 2) {
      requestAnimationFrame(whenRunning);
      return;
    }
    loading.hidden = true;
    document.body.dataset.state = "running";
  }

  canvas.addEventListener("webglcontextlost", (e) => {
    e.preventDefault();
    showError("The graphics context was lost. Reload the page to play on.");
  });
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  window.addEventListener("error", (e) => showError("moonforge stopped: " + (e.message || e)));

  window.Module = {
    canvas: canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: setStatus,
    monitorRunDependencies: monitorRunDependencies,
    reportError: showError,
    onAbort: (what) => showError("moonforge stopped: " + what),
    onRuntimeInitialized: () => requestAnimationFrame(whenRunning),
  };

  window.moonforge = {
    frames: () => Module._moonforge_frames(),
    touchesBegan: () => Module._moonforge_touches_began(),
    lastTouch: () => [Module._moonforge_last_touch_x(), Module._moonforge_last_touch_y()],
    keysPressed: () => Module._moonforge_keys_pressed(),
    lastKey: () => Module._moonforge_last_key(),  // an eng::Key value
    renderer: () => Module.UTF8ToString(Module._moonforge_renderer()),
    sound: () => Module._moonforge_sound() === 1,
    // A reply of the host page to one of the game's match messages; true when the game took it.
    hostReply: (method, argument) =>
      Module.ccall("moonforge_host_message", "number", ["string", "string"],
                   [String(method), String(argument)]) === 1,
  };

  document.body.dataset.state = "loading";
  const program = document.createElement("script");
  program.src = "moonforge.js";
  program.async = true;
  program.onerror = () => showError("moonforge.js could not be loaded.");
  document.body.appendChild(program);
})();
