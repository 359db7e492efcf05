// web_test.mjs — the web build in a real browser: Debian's Chromium, headless, drawing WebGL 2
// with SwiftShader, driven by playwright-core.
//
//   node --test web_test.mjs      (after the web preset is built; ./test.sh does both)
//
// Serves build/web/web (or $MOONFORGE_WEB_DIR) on 127.0.0.1 and opens the game on a phone-sized
// page (360 x 640 CSS pixels at a device pixel ratio of 2, with touch). Checks that it starts,
// opens sound and keeps presenting frames, that the canvas shows a drawn frame, that a tap and
// a mouse click reach the game's input at the right canvas pixels and the game's keys reach it
// too, that a resize reaches the canvas and the game's screen, that the loop and the sound
// pause while the page is hidden, that a lost WebGL context is waited out and the arena draws
// again, that a foreign script's error leaves the game alone, that the host page's replies
// (even a 2-million-character one) reach the match bridge, that the Telegram fake gets the
// mini-app calls, that the canvas keeps out of the safe-area insets, that the console stays
// free of errors and of the game's debug lines, that the served download is compressed, cached
// and small and its fonts cover the game's texts, and that a browser without WebGL gets the
// reason on the page. It prints the arena's frame rate at a phone's 390 x 844 CSS pixels at a
// pixel ratio of 3. Every wait is for a condition, with a generous timeout: SwiftShader draws
// on the CPU.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { request } from "node:http";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { chromium } from "playwright-core";

import { serve } from "../../web/serve.mjs";
import { colourHistogram, decodePng } from "./png.mjs";
import { fontCodepoints } from "./ttf.mjs";

const HERE = fileURLToPath(new URL(".", import.meta.url));
const REPO = resolve(HERE, "../..");
const PAGE_DIR = process.env.MOONFORGE_WEB_DIR || resolve(HERE, "../../build/web/web");
const WAIT = { timeout: 90_000 };  // a slow CI machine under load still makes it
const VIEW = { width: 360, height: 640 };
const RATIO = 2;

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"], {
      encoding: "utf8",
    }).trim().split("\n")[0];
  } catch {
    throw new Error("chromium is not on PATH (install Debian's chromium, or set CHROMIUM)");
  }
}

// Playwright starts Chromium with a new, empty profile of its own.
function chromiumArgs() {
  const args = [
    // WebGL 2 on the CPU: no GPU on test machines, and --disable-gpu would switch WebGL off.
    "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    // A closed network: no background connections that would be refused.
    "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--disable-default-apps",
    // Sound starts without a tap, as it does once a player has touched the page.
    "--autoplay-policy=no-user-gesture-required",
  ];
  if (process.getuid?.() === 0) args.push("--no-sandbox");  // Chromium refuses root otherwise
  return args;
}

let server;
let browser;

before(async () => {
  server = await serve(PAGE_DIR);
  browser = await chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: chromiumArgs(),
  });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// A fresh page with the game running on it, and what its console said.
// `options`: the context's (viewport, deviceScaleFactor, ...) and beforeLoad(page), run before
// the page is opened.
async function openGame(path = "", options = {}) {
  const { beforeLoad, ...contextOptions } = options;
  const context = await browser.newContext({
    viewport: VIEW, deviceScaleFactor: RATIO, hasTouch: true, isMobile: false, ...contextOptions,
  });
  const page = await context.newPage();
  if (beforeLoad) await beforeLoad(page);
  const log = { lines: [], errors: [] };
  page.on("console", (m) => {
    log.lines.push(m.text());
    if (m.type() === "error") log.errors.push(m.text());
  });
  page.on("pageerror", (e) => log.errors.push(`uncaught: ${e.message}`));
  await page.goto(server.url + path);
  await page.waitForFunction(() => document.body.dataset.state !== "loading", null, WAIT);
  const state = await page.evaluate(() => document.body.dataset.state);
  assert.equal(state, "running", `the game did not start: ${log.errors.join(" | ")}`);
  return { page, context, log };
}

async function waitForFrames(page, count) {
  await page.waitForFunction((n) => window.moonforge.frames() >= n, count, WAIT);
}

async function waitForTouches(page, count) {
  await page.waitForFunction((n) => window.moonforge.touchesBegan() >= n, count, WAIT);
  return page.evaluate(() => window.moonforge.lastTouch());
}

// Where the game should see a touch at CSS pixel (x, y): canvas pixels, origin bottom left.
function canvasPixel(x, y, cssHeight) {
  return [x * RATIO, (cssHeight - y) * RATIO];
}

// A drawn frame: the camera's clear colour (not the page's black behind an empty canvas) and at
// least a few other colours in front of it. Characters walk, so this waits for a frame that
// shows enough of them rather than judge the first one.
async function waitForDrawnFrame(page) {
  const canvas = page.locator("#canvas");
  let last = "";
  for (const deadline = Date.now() + WAIT.timeout; Date.now() < deadline;) {
    const image = decodePng(await canvas.screenshot());
    const histogram = colourHistogram(image);
    const pixels = image.width * image.height;
    const [r, g, b, mainCount] = histogram[0];
    const visible = histogram.filter(([, , , n]) => n >= pixels / 2000).length;
    const main = mainCount / pixels;
    last = `main colour ${[r, g, b]} on ${(100 * main).toFixed(2)}% of the canvas, ` +
           `${visible} colours on 0.05% or more`;
    if (r + g + b > 0 && main < 0.995 && visible >= 4) return;
  }
  assert.fail(`no drawn frame: ${last}`);
}

// Pretends the page is hidden (or shown again), as a browser does when its tab goes away.
function setHidden(page, hidden) {
  return page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", {
      configurable: true, get: () => (h ? "hidden" : "visible"),
    });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

function assertNear(actual, expected, what) {
  const far = actual.some((v, i) => Math.abs(v - expected[i]) > 1.01);
  assert.ok(!far, `${what}: the game saw ${actual} instead of ${expected}`);
}

describe("the web build in Chromium", () => {
  let game;

  before(async () => {
    game = await openGame("?scene=crowdtest");
  });

  after(async () => {
    await game?.context.close();
  });

  test("starts the crowd test level and keeps presenting frames", async () => {
    await waitForFrames(game.page, 10);
    const first = await game.page.evaluate(() => window.moonforge.frames());
    await waitForFrames(game.page, first + 30);
    assert.ok(game.log.lines.some((l) => l.startsWith("moonforge: running crowdtest (720x1280")),
              "the start-up line with the canvas size at the device pixel ratio is missing");
    assert.equal(await game.page.evaluate(() => window.moonforge.sound()), true,
                 "no OpenAL device (Web Audio) opened");
    const size = await game.page.evaluate(() => {
      const canvas = document.getElementById("canvas");
      return [canvas.width, canvas.height];
    });
    assert.deepEqual(size, [VIEW.width * RATIO, VIEW.height * RATIO]);
  });

  test("the canvas shows a drawn frame", async () => {
    assert.equal(await game.page.evaluate(() => window.moonforge.renderer()), "gl");
    await waitForDrawnFrame(game.page);
  });

  test("a tap and a mouse click reach the game's input at canvas pixels", async () => {
    const before = await game.page.evaluate(() => window.moonforge.touchesBegan());
    await game.page.touchscreen.tap(100, 200);
    assertNear(await waitForTouches(game.page, before + 1), canvasPixel(100, 200, VIEW.height),
               "tap");
    await game.page.mouse.click(250, 500);
    assertNear(await waitForTouches(game.page, before + 2), canvasPixel(250, 500, VIEW.height),
               "click");
  });

  test("the game's keys reach its input; other keys do not", async () => {
    const KEY_D = 3;  // eng::Key::D
    const before = await game.page.evaluate(() => window.moonforge.keysPressed());
    await game.page.keyboard.press("KeyZ");
    await game.page.keyboard.press("KeyD");
    await game.page.waitForFunction((n) => window.moonforge.keysPressed() >= n, before + 1, WAIT);
    const [count, key] = await game.page.evaluate(() => [window.moonforge.keysPressed(),
                                                         window.moonforge.lastKey()]);
    assert.equal(count, before + 1, "one press of D, none of Z");
    assert.equal(key, KEY_D);
  });

  test("a resized window resizes the canvas and the game's screen", async () => {
    await game.page.setViewportSize({ width: 480, height: 800 });
    await game.page.waitForFunction(
      ([w, h]) => {
        const canvas = document.getElementById("canvas");
        return canvas.width === w && canvas.height === h;
      }, [480 * RATIO, 800 * RATIO], WAIT);
    const before = await game.page.evaluate(() => window.moonforge.touchesBegan());
    await game.page.touchscreen.tap(400, 50);
    assertNear(await waitForTouches(game.page, before + 1), canvasPixel(400, 50, 800),
               "tap after the resize");
    await game.page.setViewportSize(VIEW);
  });

  test("the frame loop and the sound stop while the page is hidden and go on when it shows", async () => {
    const states = () => game.page.evaluate(() => window.moonforge.audioStates());
    await game.page.waitForFunction(() => window.moonforge.audioStates().includes("running"),
                                    null, WAIT);
    await setHidden(game.page, true);
    await game.page.waitForFunction(
      () => window.moonforge.audioStates().every((s) => s === "suspended"), null, WAIT);
    const hiddenAt = await game.page.evaluate(() => window.moonforge.frames());
    // Thirty of the page's own animation frames go by without a game frame.
    const during = await game.page.evaluate(() => new Promise((done) => {
      let left = 30;
      const tick = () => (--left > 0 ? requestAnimationFrame(tick) : done(window.moonforge.frames()));
      requestAnimationFrame(tick);
    }));
    assert.ok(during - hiddenAt <= 1, `the game ran ${during - hiddenAt} frames while hidden`);
    assert.ok((await states()).every((s) => s === "suspended"), "sound came back while hidden");
    await setHidden(game.page, false);
    await waitForFrames(game.page, during + 10);
    await game.page.waitForFunction(
      () => window.moonforge.audioStates().every((s) => s === "running"), null, WAIT);
  });

  test("the console shows no errors", () => {
    assert.deepEqual(game.log.errors, []);
  });
});

describe("the page's scene", () => {
  // A player's page opens on the main menu; a scene name the game lacks changes nothing.
  test("is the main menu unless the address names a scene the game has", async () => {
    for (const [path, scene] of [["", "home"], ["?scene=no-such", "home"], ["?scene=gloam", "gloam"]]) {
      const { page, context, log } = await openGame(path);
      try {
        await waitForFrames(page, 5);
        assert.ok(log.lines.some((l) => l.startsWith(`moonforge: running ${scene} (`)),
                  `${path || "no address"}: the start-up line does not name ${scene}`);
        assert.deepEqual(log.errors, [], path);
      } finally {
        await context.close();
      }
    }
  });
});

describe("the school day on the page", () => {
  test("?scene=school draws the school and its students", async () => {
    const { page, context, log } = await openGame("?scene=school");
    try {
      await waitForFrames(page, 5);
      assert.ok(log.lines.some((l) => l.startsWith("moonforge: running school (")),
                "the start-up line does not name the school");
      await waitForDrawnFrame(page);
      assert.deepEqual(log.errors, []);
    } finally {
      await context.close();
    }
  });
});

describe("the web build in a browser without WebGL", () => {
  test("shows the reason on the page's error line instead of starting", async () => {
    const plain = await chromium.launch({
      executablePath: chromiumPath(),
      headless: true,
      args: [...chromiumArgs(), "--disable-webgl"],
    });
    try {
      const page = await plain.newPage();
      const errors = [];
      page.on("console", (m) => m.type() === "error" && errors.push(m.text()));
      await page.goto(server.url);
      await page.waitForFunction(() => document.body.dataset.state !== "loading", null, WAIT);
      const [state, shown, text, loading] = await page.evaluate(() => {
        const line = document.getElementById("error");
        return [document.body.dataset.state, !line.hidden, line.textContent,
                !document.getElementById("loading").hidden];
      });
      assert.equal(state, "failed");
      assert.ok(shown && !loading, "the error line is to replace the loading bar");
      assert.match(text, /WebGL 2/);
      assert.deepEqual(errors, [text], "the reason is logged once, as an error");
    } finally {
      await plain.close();
    }
  });
});

describe("the web build inside the mock host page", () => {
  test("the host's replies reach the match bridge, unknown ones are refused", async () => {
    const { page, context, log } = await openGame("mock_host.html?scene=gloam&debug");
    try {
      await waitForFrames(page, 5);
      assert.equal(await page.evaluate(() => typeof window.moonforgeHost.onGameMessage),
                   "function");
      const taken = await page.evaluate(() => window.moonforge.hostReply(
        "OnMatchStarted", JSON.stringify({ match: 7, mock: true })));
      assert.equal(taken, true);
      const refused = await page.evaluate(() => window.moonforge.hostReply("OnNoSuchReply", "1"));
      assert.equal(refused, false);
      assert.ok(log.lines.includes('[TelegramBridge] Матч успешно стартовал: {"match":7,"mock":true}'),
                "the bridge did not log the host's reply");
      assert.deepEqual(log.errors, []);
    } finally {
      await context.close();
    }
  });

  // A host that answers before the game runs: the page keeps the replies (a bounded number) and
  // hands them over after the first frame, instead of calling into a program not yet there.
  test("replies that come before the first frame are queued and delivered", async () => {
    const { page, context, log } = await openGame("mock_host.html?telegram&scene=gloam&debug", {
      beforeLoad: (p) => p.addInitScript(() => {
        // The moment the page offers window.moonforge, long before the program has loaded.
        let api;
        Object.defineProperty(window, "moonforge", {
          configurable: true,
          get: () => api,
          set: (value) => {
            api = value;
            const programThere = typeof window.Module?._moonforge_frames === "function";
            const taken = [value.hostReply("OnMatchStarted", JSON.stringify({ match: 9, early: true }))];
            for (let i = 0; i < 40; ++i) taken.push(value.hostReply("OnNoSuchReply", String(i)));
            window.earlyReplies = { programThere, taken };
          },
        });
      }),
    });
    try {
      const early = await page.evaluate(() => window.earlyReplies);
      assert.equal(early.programThere, false);
      assert.equal(early.taken.filter((t) => t).length, 32, "the queue's bound");
      assert.deepEqual(early.taken.slice(32), Array(9).fill(false));
      await waitForFrames(page, 3);
      assert.ok(log.lines.includes('[TelegramBridge] Матч успешно стартовал: {"match":9,"early":true}'),
                "the early reply did not reach the bridge");
      assert.equal(await page.evaluate(() => document.body.dataset.state), "running");
      assert.ok((await page.evaluate(() => window.moonforgeHost.telegramCalls))
        .some(([n]) => n === "ready"), "Telegram was not told the app is ready");
      assert.deepEqual(log.errors, []);
    } finally {
      await context.close();
    }
  });

  // The level starts a match when it loads; the host answers and the bridge logs the answer.
  test("the match start goes out to the host page and its answer comes back", async () => {
    const { page, context, log } = await openGame("mock_host.html?scene=gloam&debug");
    try {
      await page.waitForFunction(
        () => window.moonforgeHost.received.some(([method]) => method === "StartMatch"), null,
        { timeout: 10_000 });
      const answer = '[TelegramBridge] Матч успешно стартовал: {"match":1,"mock":true}';
      await page.waitForFunction((n) => window.moonforge.frames() >= n, 10, WAIT);
      assert.ok(log.lines.includes(answer), "the host's answer did not reach the bridge");
    } finally {
      await context.close();
    }
  });
});

describe("a reply of the host page far longer than the game takes", () => {
  // Cut by the page before it is copied into the program: 4096 bytes of UTF-8, whole
  // characters only (1365 three-byte characters), and the cut is logged as a warning.
  test("is cut on a character boundary and logged cut, and the game goes on", async () => {
    const { page, context, log } = await openGame("mock_host.html?scene=gloam&debug");
    try {
      await waitForFrames(page, 5);
      for (const [unit, kept] of [["€", 1365], ["x", 4096], ["😀", 1024]]) {
        const taken = await page.evaluate((u) => window.moonforge.hostReply(
          "OnMatchSynced", u.repeat(2_000_000 / u.length)), unit);
        assert.equal(taken, true, `a long reply of ${unit} was refused`);
        const line = "[TelegramBridge] Баланс обновлен сервером: " + unit.repeat(kept);
        assert.ok(log.lines.includes(line), `the reply of ${unit} was not logged cut at ${kept}`);
      }
      assert.ok(log.lines.some((l) => /host reply to OnMatchSynced was cut/.test(l)),
                "the cut was not logged");
      const frames = await page.evaluate(() => window.moonforge.frames());
      await waitForFrames(page, frames + 10);
      assert.equal(await page.evaluate(() => document.body.dataset.state), "running");
      assert.deepEqual(log.errors, []);
    } finally {
      await context.close();
    }
  });
});

describe("the web build inside Telegram (the mock host's fake of the mini-app API)", () => {
  test("gets ready, expand, no vertical swipes, the closing confirmation and haptics", async () => {
    const { page, context, log } = await openGame("mock_host.html?telegram&scene=crowdtest", {
      beforeLoad: (p) => p.addInitScript(() => {
        // A spy on full screen, which Telegram handles itself.
        window.fullscreenAsked = 0;
        Element.prototype.requestFullscreen = function () {
          ++window.fullscreenAsked;
          return Promise.resolve();
        };
      }),
    });
    try {
      const calls = () => page.evaluate(() => window.moonforgeHost.telegramCalls);
      const named = async (name) => (await calls()).filter(([n]) => n === name);
      await page.waitForFunction(
        () => window.moonforgeHost.telegramCalls.some(([n]) => n === "ready"), null, WAIT);
      assert.equal((await named("expand")).length, 1);
      assert.equal((await named("disableVerticalSwipes")).length, 1);
      assert.equal((await named("ready")).length, 1);
      const events = (await named("onEvent")).map(([, e]) => e);
      for (const e of ["viewportChanged", "safeAreaChanged", "contentSafeAreaChanged"]) {
        assert.ok(events.includes(e), `no ${e} handler`);
      }
      // The crowd level starts a match: the app asks before it is closed.
      await page.waitForFunction(() => window.moonforgeHost.telegramCalls.some(
        ([n]) => n === "enableClosingConfirmation"), null, WAIT);
      // A hit taken and a level-up are felt. The game sends them through the same call as the
      // match's start above (when to send them is the native tests' part: the crowd here
      // strikes the player after seconds or minutes, as it happens), so the page is given them
      // as the game gives them.
      const felt = await page.evaluate(() => {
        const calls = window.moonforgeHost.telegramCalls;
        const before = calls.length;
        window.Module.onGameEvent("hit");
        window.Module.onGameEvent("levelup");
        return calls.slice(before);
      });
      assert.deepEqual(felt, [["HapticFeedback.impactOccurred", "medium"],
                              ["HapticFeedback.notificationOccurred", "success"]]);
      // The theme's background colour is the page's behind the loading screen.
      assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor),
                   "rgb(23, 33, 43)");
      // Its insets: the safe area and the content area add up; the canvas keeps out of both.
      await page.evaluate(() => window.moonforgeHost.telegramInsets(
        { top: 30, bottom: 20 }, { top: 16 }, 600));
      await page.waitForFunction(() => {
        const r = document.getElementById("canvas").getBoundingClientRect();
        return r.top === 46 && r.height === 600 - 46 - 20;
      }, null, WAIT);
      const tap = await page.evaluate(() => window.moonforge.touchesBegan());
      await page.touchscreen.tap(100, 300);
      await waitForTouches(page, tap + 1);
      assert.equal(await page.evaluate(() => window.fullscreenAsked), 0,
                   "full screen was asked for inside Telegram");
      // The game's debug lines stay out of the console without ?debug.
      await page.waitForFunction(
        () => window.moonforgeHost.received.some(([m]) => m === "StartMatch"), null, WAIT);
      assert.ok(!log.lines.some((l) => l.includes("[TelegramBridge]") || l.includes("<color")),
                "debug lines reached the console");
      assert.deepEqual(log.errors, []);
    } finally {
      await context.close();
    }
  });
});

describe("the Telegram app script", () => {
  const OFFICIAL = "https://telegram.org/js/telegram-web-app.js";
  // Telegram's script, as far as the page uses it; it records the calls it gets.
  const FAKE_SCRIPT = `window.telegramCalls = [];
    const rec = (n) => (...a) => window.telegramCalls.push(n);
    window.Telegram = { WebApp: { themeParams: {}, ready: rec("ready"), expand: rec("expand"),
      disableVerticalSwipes: rec("disableVerticalSwipes"), onEvent: rec("onEvent"),
      enableClosingConfirmation: rec("enableClosingConfirmation"),
      disableClosingConfirmation: rec("disableClosingConfirmation") } };`;

  // The page's requests that leave its own server.
  function foreignRequests(page, origin) {
    const seen = [];
    page.on("request", (r) => { if (!r.url().startsWith(origin) && !r.url().startsWith("data:")) seen.push(r.url()); });
    return seen;
  }

  test("loads from its official address only inside Telegram, and the policy allows no other", async () => {
    const origin = server.url.replace(/\/$/, "");
    // Outside Telegram: nothing of it.
    {
      let seen;
      const { page, context } = await openGame("?scene=crowdtest", {
        beforeLoad: (p) => { seen = foreignRequests(p, origin); },
      });
      try {
        await waitForFrames(page, 5);
        assert.deepEqual(seen, []);
        assert.equal(await page.evaluate(() => typeof window.Telegram), "undefined");
      } finally {
        await context.close();
      }
    }
    // Opened by Telegram (its launch parameters in the address): the official script, and the
    // page's policy refuses any other address of the same site.
    let seen;
    const { page, context, log } = await openGame(
      "?scene=crowdtest#tgWebAppData=user%3D1&tgWebAppVersion=8.0&tgWebAppPlatform=android", {
        beforeLoad: async (p) => {
          seen = foreignRequests(p, origin);
          await p.route("https://telegram.org/**", (route) => route.fulfill({
            status: 200, contentType: "text/javascript", body: FAKE_SCRIPT }));
        },
      });
    try {
      await page.waitForFunction(() => (window.telegramCalls || []).includes("ready"), null, WAIT);
      assert.deepEqual(seen, [OFFICIAL]);
      assert.deepEqual((await page.evaluate(() => window.telegramCalls)).slice(0, 2),
                       ["expand", "disableVerticalSwipes"]);
      const refused = await page.evaluate(() => new Promise((done) => {
        document.addEventListener("securitypolicyviolation", (e) => done(e.blockedURI), { once: true });
        const s = document.createElement("script");
        s.onload = () => done("loaded");
        s.src = "https://telegram.org/js/games.js";
        document.head.appendChild(s);
      }));
      assert.equal(refused, "https://telegram.org/js/games.js");
      assert.deepEqual(log.errors.filter((e) => !e.includes("Content Security Policy")), []);
    } finally {
      await context.close();
    }
  });
});

describe("the web build at a phone's size", () => {
  const PHONE = { width: 390, height: 844 };

  // The frame rate of the arena over 20 s at a pixel ratio of 3, printed for the notes. Its 3D
  // image is drawn at most about 1.5 megapixels and stretched, the canvas keeps full size; while
  // frames come slower than 30 a second the image is drawn smaller, down to a quarter of that.
  // SwiftShader's rate depends on the machine and its load, so the rate asserted is only the
  // one that shows the loop runs; what is asserted is that a slow page draws less.
  test("draws the arena, prints its frame rate and lowers the 3D image's pixels when slow",
       async (t) => {
    const { page, context } = await openGame("?scene=gloam", {
      viewport: PHONE, deviceScaleFactor: 3,
    });
    try {
      await waitForFrames(page, 10);
      const seconds = 20;
      const run = await page.evaluate((s) => new Promise((done) => {
        const first = window.moonforge.frames();
        const scales = [];
        const sample = setInterval(() => scales.push(window.moonforge.sceneScale()), 1000);
        setTimeout(() => {
          clearInterval(sample);
          done({ frames: window.moonforge.frames() - first, scales });
        }, s * 1000);
      }), seconds);
      const fps = run.frames / seconds;
      const size = await page.evaluate(() => {
        const c = document.getElementById("canvas");
        return [c.width, c.height];
      });
      const megapixels = run.scales.map((k) => (size[0] * k * size[1] * k) / 1e6);
      const line = `arena frame rate at 390x844 x3 over ${seconds} s: ` +
                   `${fps.toFixed(2)} frames per second; 3D image ` +
                   `${Math.min(...megapixels).toFixed(2)}-${Math.max(...megapixels).toFixed(2)} ` +
                   "megapixels";
      t.diagnostic(line);
      console.log(line);
      assert.ok(fps >= 1, `${run.frames} frames in 20 s`);
      assert.deepEqual(size, [PHONE.width * 3, PHONE.height * 3]);
      const ceiling = await page.evaluate(() => window.moonforge.pixelCeiling());
      assert.equal(ceiling, 1_500_000);
      for (const mp of megapixels) {
        assert.ok(mp <= 1.51 && mp >= 0.25 * 1.5 - 0.01, `the 3D image has ${mp} megapixels`);
      }
      const last = megapixels[megapixels.length - 1];
      if (fps < 25) assert.ok(last < 1.4, `${fps} frames per second at ${last} megapixels`);
      await waitForDrawnFrame(page);
    } finally {
      await context.close();
    }
  });

  // On a 360 x 640 page at a pixel ratio of 2 the 3D may be drawn whole; with the settings
  // menu's "low quality" it is drawn smaller. The pause button is at the top right, the
  // low-quality line (the fourth of the menu's ten) about 53 CSS pixels above the middle of the
  // screen.
  test("the low-quality setting lowers the 3D image's resolution", async () => {
    const { page, context } = await openGame("?scene=gloam");
    try {
      await waitForFrames(page, 5);
      assert.equal(await page.evaluate(() => window.moonforge.pixelCeiling()),
                   VIEW.width * RATIO * VIEW.height * RATIO);
      await page.touchscreen.tap(VIEW.width - 8 - 22, 8 + 22);
      let frames = await page.evaluate(() => window.moonforge.frames());
      await waitForFrames(page, frames + 3);
      await page.touchscreen.tap(VIEW.width / 2, VIEW.height / 2 - 53);
      frames = await page.evaluate(() => window.moonforge.frames());
      await waitForFrames(page, frames + 3);
      assert.equal(await page.evaluate(() => window.moonforge.pixelCeiling()), 800_000);
      const scale = await page.evaluate(() => window.moonforge.sceneScale());
      const pixels = VIEW.width * RATIO * scale * VIEW.height * RATIO * scale;
      assert.ok(pixels <= 0.81e6 && pixels >= 0.25 * 0.8e6 - 1e4,
                `low quality draws ${pixels} pixels`);
    } finally {
      await context.close();
    }
  });

  // Each getError makes the browser wait for its GPU process: the release build reads it once
  // every few seconds, never once per pass.
  test("reads GL errors once every few seconds, not in every frame", async () => {
    const { page, context } = await openGame("?scene=crowdtest", {
      beforeLoad: (p) => p.addInitScript(() => {
        window.glErrorReads = 0;
        const read = WebGL2RenderingContext.prototype.getError;
        WebGL2RenderingContext.prototype.getError = function () {
          ++window.glErrorReads;
          return read.call(this);
        };
      }),
    });
    try {
      await waitForFrames(page, 5);
      const [frames, reads] = await page.evaluate(() => [window.moonforge.frames(), window.glErrorReads]);
      await waitForFrames(page, frames + 120);
      const [framesAfter, readsAfter] = await page.evaluate(
        () => [window.moonforge.frames(), window.glErrorReads]);
      const perFrame = (readsAfter - reads) / (framesAfter - frames);
      assert.ok(perFrame < 0.05, `${readsAfter - reads} GL error reads in ${framesAfter - frames} frames`);
    } finally {
      await context.close();
    }
  });

  // Emulated notch and home-indicator bands, upright and on the side.
  test("keeps the canvas out of the safe-area insets in portrait and landscape", async () => {
    for (const [view, insets] of [
      [PHONE, { top: 47, bottom: 34, left: 0, right: 0 }],
      [{ width: 844, height: 390 }, { top: 0, bottom: 21, left: 47, right: 47 }],
    ]) {
      const { page, context, log } = await openGame("?scene=gloam", {
        viewport: view, deviceScaleFactor: 2,
        beforeLoad: async (p) => {
          const cdp = await p.context().newCDPSession(p);
          await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets });
        },
      });
      try {
        const rect = await page.evaluate(() => {
          const r = document.getElementById("canvas").getBoundingClientRect();
          return [r.left, r.top, r.width, r.height];
        });
        assert.deepEqual(rect, [insets.left, insets.top,
                                view.width - insets.left - insets.right,
                                view.height - insets.top - insets.bottom], `${view.width}x${view.height}`);
        await page.waitForFunction(([w, h]) => {
          const c = document.getElementById("canvas");
          return c.width === w && c.height === h;
        }, [rect[2] * 2, rect[3] * 2], WAIT);
        // A tap just inside the safe area's corner is the canvas's top-left pixel row.
        const before = await page.evaluate(() => window.moonforge.touchesBegan());
        await page.touchscreen.tap(insets.left + 1, insets.top + 1);
        assertNear(await waitForTouches(page, before + 1), [2, rect[3] * 2 - 2], "corner tap");
        assert.deepEqual(log.errors, []);
      } finally {
        await context.close();
      }
    }
  });

  test("asks for full screen on the first tap in a mobile browser", async () => {
    const { page, context } = await openGame("?scene=crowdtest", {
      beforeLoad: (p) => p.addInitScript(() => {
        window.fullscreenAsked = 0;
        Element.prototype.requestFullscreen = function () {
          ++window.fullscreenAsked;
          return Promise.resolve();
        };
      }),
    });
    try {
      await page.touchscreen.tap(50, 50);
      await page.touchscreen.tap(60, 60);
      assert.equal(await page.evaluate(() => window.fullscreenAsked), 1);
    } finally {
      await context.close();
    }
  });
});

describe("the main menu's store button", () => {
  // The button's centre on a 360 x 640 page: the layout's 1080 x 1920 reference scaled by
  // 2/3, the right one of the middle pair of buttons, 250 reference pixels right of the middle
  // and 260 above the bottom.
  const STORE_BUTTON = [(540 + 250) / 3, 640 - 260 / 3];
  const STORE_URL = "https://play.google.com/store/apps/details?id=com.moonforge.game";

  test("opens the store page in a new tab, and inside Telegram through its link call", async () => {
    for (const [path, expected] of [
      ["", ["window.open", STORE_URL, "_blank"]],
      ["mock_host.html?telegram", ["openLink", STORE_URL]],
    ]) {
      const { page, context } = await openGame(path, {
        beforeLoad: (p) => p.addInitScript(() => {
          window.opened = [];
          window.open = (...args) => { window.opened.push(["window.open", ...args.slice(0, 2)]); };
        }),
      });
      try {
        await waitForFrames(page, 5);
        await page.touchscreen.tap(...STORE_BUTTON);
        await page.waitForFunction(() => window.opened.length > 0 ||
          (window.moonforgeHost?.telegramCalls || []).some(([n]) => n === "openLink"), null, WAIT);
        const opened = await page.evaluate(() => [...window.opened,
          ...(window.moonforgeHost?.telegramCalls || []).filter(([n]) => n === "openLink")]);
        assert.deepEqual(opened, [expected], path || "the plain page");
      } finally {
        await context.close();
      }
    }
  });
});

describe("the web build through trouble", () => {
  test("a lost WebGL context shows a reload button and, restored, the arena draws again", async () => {
    const { page, context, log } = await openGame("?scene=gloam");
    try {
      await waitForFrames(page, 5);
      await page.evaluate(() => {
        const gl = document.getElementById("canvas").getContext("webgl2");
        window.loseContext = gl.getExtension("WEBGL_lose_context");
        window.loseContext.loseContext();
      });
      await page.waitForFunction(() => !document.getElementById("lost").hidden, null, WAIT);
      assert.equal(await page.locator("#reload").isVisible(), true);
      const lostAt = await page.evaluate(() => window.moonforge.frames());
      await page.waitForTimeout(500);
      assert.ok(await page.evaluate(() => window.moonforge.frames()) - lostAt <= 1,
                "frames went on while the context was lost");
      await page.evaluate(() => window.loseContext.restoreContext());
      await page.waitForFunction(() => document.getElementById("lost").hidden, null, WAIT);
      await waitForFrames(page, lostAt + 10);
      await waitForDrawnFrame(page);
      assert.equal(await page.evaluate(() => document.body.dataset.state), "running");
      assert.deepEqual(log.lines.filter((l) => l.startsWith("WebGL:")), [],
                       "the browser complained about the GL calls of the restore");
      assert.deepEqual(log.errors, []);
    } finally {
      await context.close();
    }
  });

  test("an error of another script on the page leaves no banner", async () => {
    const { page, context } = await openGame("?scene=crowdtest");
    try {
      await page.evaluate(() => {
        window.dispatchEvent(new ErrorEvent("error", {
          message: "Uncaught TypeError: x is undefined",
          filename: "https://extension.example/inject.js",
        }));
        setTimeout(() => { throw new Error("a host page's own fault"); }, 0);
      });
      const frames = await page.evaluate(() => window.moonforge.frames());
      await waitForFrames(page, frames + 5);
      const [state, banner] = await page.evaluate(() => [document.body.dataset.state,
                                                        !document.getElementById("error").hidden]);
      assert.equal(state, "running");
      assert.equal(banner, false);
    } finally {
      await context.close();
    }
  });
});

describe("the download", () => {
  const PAGE_DIR_FILES = ["index.html", "shell.js", "moonforge.js", "moonforge.wasm",
                          "moonforge.data"];

  function fetchRaw(path, headers) {
    return new Promise((done, fail) => {
      const req = request(server.url + path, { headers }, (res) => {
        const chunks = [];
        res.on("data", (c) => chunks.push(c));
        res.on("end", () => done({ status: res.statusCode, headers: res.headers,
                                   body: Buffer.concat(chunks) }));
      });
      req.on("error", fail);
      req.end();
    });
  }

  test("is served compressed, cached by content and under 600,000 bytes with gzip", async () => {
    let gzipTotal = 0;
    for (const name of PAGE_DIR_FILES) {
      const gz = await fetchRaw(name, { "Accept-Encoding": "gzip" });
      assert.equal(gz.status, 200, name);
      assert.equal(gz.headers["content-encoding"], "gzip", name);
      gzipTotal += gz.body.length;
      const br = await fetchRaw(name, { "Accept-Encoding": "gzip, deflate, br" });
      assert.equal(br.headers["content-encoding"], "br", name);
      assert.ok(br.body.length < gz.body.length, `${name}: brotli is not smaller`);
      const plain = await fetchRaw(name, {});
      assert.equal(plain.headers["content-encoding"], undefined, name);
      assert.deepEqual(plain.body, readFileSync(join(PAGE_DIR, name)), name);
      const again = await fetchRaw(name, { "If-None-Match": plain.headers.etag });
      assert.equal(again.status, 304, `${name}: no 304 for its own ETag`);
      const other = await fetchRaw(name, { "If-None-Match": '"not-this-one"' });
      assert.equal(other.status, 200, name);
    }
    assert.ok(gzipTotal < 600000, `the download is ${gzipTotal} bytes with gzip`);
  });

  test("carries the page's security policy as a header, the one its meta tag names", async () => {
    const meta = /http-equiv="Content-Security-Policy" content="([^"]*)"/.exec(
      readFileSync(join(PAGE_DIR, "index.html"), "utf8"))[1];
    for (const name of ["", "index.html", "sw.js", "moonforge.js"]) {
      const res = await fetchRaw(name, {});
      assert.equal(res.headers["content-security-policy"], meta, name || "/");
    }
  });

  // Every character the game's texts hold (its text table, the HUD's and the items' texts) and
  // every character a number is written with has a glyph in both fonts the page ships.
  test("ships fonts with a glyph for every character of the game's texts", () => {
    const needed = new Set();
    for (let c = 0x20; c < 0x7f; ++c) needed.add(c);  // the number formats' digits and signs too
    for (const c of "−×%+,.∞") needed.add(c.codePointAt(0));
    const files = [join(REPO, "game/localization/loc.cpp")];
    for (const dir of ["game/hud", "game/equipment", "content/hud", "content/levels"]) {
      for (const f of readdirSync(join(REPO, dir))) if (f.endsWith(".cpp")) files.push(join(REPO, dir, f));
    }
    for (const file of files) {
      for (const line of readFileSync(file, "utf8").split("\n")) {
        for (const ch of line.split("//")[0]) if (ch.codePointAt(0) >= 0x80) needed.add(ch.codePointAt(0));
      }
    }
    assert.ok(needed.size > 150, "the Russian texts were not read");
    for (const font of ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf"]) {
      const has = fontCodepoints(readFileSync(join(PAGE_DIR, "fonts", font)));
      const missing = [...needed].filter((c) => !has.has(c))
        .map((c) => `U+${c.toString(16).toUpperCase().padStart(4, "0")}`);
      assert.deepEqual(missing, [], `${font} lacks glyphs`);
    }
  });

  test("the loading bar counts the program and the data together and never goes back", async () => {
    // The build wrote both raw sizes into the page's script, so the bar's total is known from
    // the start whatever encoding the server chose.
    const shell = readFileSync(join(PAGE_DIR, "shell.js"), "utf8");
    const sizes = JSON.parse(/const PACKED_SIZES = (\{.*\}); \/\/ @sizes/.exec(shell)?.[1] ?? "null");
    assert.deepEqual(sizes, {
      "moonforge.wasm": readFileSync(join(PAGE_DIR, "moonforge.wasm")).length,
      "moonforge.data": readFileSync(join(PAGE_DIR, "moonforge.data")).length,
    });
    const { page, context } = await openGame("?scene=crowdtest", {
      beforeLoad: (p) => p.addInitScript(() => {
        // Every width the bar had, in order: the old value of each change, then the last.
        window.barWidths = [];
        const width = (style) => Number.parseFloat(/width:\s*([\d.]+)%/.exec(style || "")?.[1] ?? "0");
        new MutationObserver((records) => {
          for (const r of records) if (r.target.id === "bar-fill") window.barWidths.push(width(r.oldValue));
          const fill = document.getElementById("bar-fill");
          if (fill) window.barWidths.push(width(fill.getAttribute("style")));
        }).observe(document, { subtree: true, attributes: true, attributeFilter: ["style"],
                               attributeOldValue: true });
      }),
    });
    try {
      const widths = await page.evaluate(() => window.barWidths);
      assert.ok(widths.length >= 2, `the bar moved ${widths.length - 1} times`);
      for (let i = 1; i < widths.length; ++i) {
        assert.ok(widths[i] >= widths[i - 1], `the bar went back: ${widths.join(" ")}`);
      }
      assert.ok(widths[widths.length - 1] >= 99.9, `the bar ended at ${widths.at(-1)}%`);
    } finally {
      await context.close();
    }
  });
});

describe("the start-up at a phone's size", () => {
  const PHONE = { width: 390, height: 844 };
  const RUNS = 5;
  const PHASES = ["main", "assets", "context", "renderer", "sound-device", "scene", "first-frame"];

  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

  // The page's start-up marks, in ms from the start of the navigation.
  async function startupMarks(path) {
    const { page, context } = await openGame(path, { viewport: PHONE, deviceScaleFactor: 3 });
    try {
      await page.waitForFunction(
        () => performance.getEntriesByName("moonforge:first-frame").length > 0, null, WAIT);
      return await page.evaluate(() => Object.fromEntries(
        performance.getEntriesByType("mark").filter((m) => m.name.startsWith("moonforge:"))
          .map((m) => [m.name.slice("moonforge:".length), m.startTime])));
    } finally {
      await context.close();
    }
  }

  // Printed for the notes: the first frame's median of five fresh visits for the menu, the
  // arena and the school, and the menu's median time in each step before it.
  test("prints the first frame's time and where the time before it goes", async (t) => {
    for (const [path, name] of [["", "menu"], ["?scene=gloam", "arena"], ["?scene=school", "school"]]) {
      const runs = [];
      for (let i = 0; i < RUNS; ++i) runs.push(await startupMarks(path));
      for (const run of runs) {
        for (const phase of PHASES) assert.ok(phase in run, `${name}: no ${phase} mark`);
      }
      const first = runs.map((r) => r["first-frame"]);
      const steps = PHASES.map((phase, i) =>
        `${phase} ${median(runs.map((r) => r[phase] - (i > 0 ? r[PHASES[i - 1]] : 0))).toFixed(0)}`);
      const line = `${name} first frame at 390x844 x3: median ${median(first).toFixed(0)} ms ` +
                   `(min ${Math.min(...first).toFixed(0)}, max ${Math.max(...first).toFixed(0)}) ` +
                   `of ${RUNS}; steps (ms, median): ${steps.join(", ")}`;
      t.diagnostic(line);
      console.log(line);
    }
  });
});

describe("the second visit and the offline page (the service worker)", () => {
  // Waits until this build's worker is active, its cache filled; returns the caches' names.
  async function workerReady(page) {
    return page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      while (registration.active.state !== "activated") {
        await new Promise((done) => setTimeout(done, 50));
      }
      return caches.keys();
    });
  }

  test("a second visit loads nothing from the network before its first frame, and offline the arena plays", async () => {
    const { page, context, log } = await openGame("", { viewport: { width: 390, height: 844 } });
    try {
      const build = await page.evaluate(() => window.moonforge.build());
      assert.match(build, /^[0-9a-f]{16}$/);
      assert.deepEqual(await workerReady(page), [`moonforge-${build}`]);
      // Online: every file of the page comes from the worker's cache.
      const fromNetwork = [];
      const watch = (r) => { if (!r.fromServiceWorker() && !r.url().startsWith("data:")) fromNetwork.push(r.url()); };
      page.on("response", watch);
      await page.reload();
      await page.waitForFunction(() => document.body.dataset.state === "running", null, WAIT);
      page.off("response", watch);
      assert.deepEqual(fromNetwork, [], "files came from the network on the second visit");
      // Offline: the arena starts and draws.
      await context.setOffline(true);
      const lines = log.lines.length;
      await page.goto(server.url + "?scene=gloam");
      await page.waitForFunction(() => document.body.dataset.state !== "loading", null, WAIT);
      assert.equal(await page.evaluate(() => document.body.dataset.state), "running");
      assert.ok(log.lines.slice(lines).some((l) => l.startsWith("moonforge: running gloam (")),
                "the arena did not start offline");
      await waitForDrawnFrame(page);
      assert.deepEqual(log.errors, []);
    } finally {
      await context.close();
    }
  });

  // Build A is served, then build B (its page changed) replaces it on the server: the next
  // visit still runs A, from the device, while B's worker fills its cache; the visit after that
  // runs B, and A's cache is gone.
  test("a new build is picked up on the next visit and the old build's cache dropped", async () => {
    const dir = mkdtempSync(join(tmpdir(), "moonforge-build-"));
    let deployed;
    try {
      cpSync(PAGE_DIR, dir, { recursive: true });
      deployed = await serve(dir);
      const context = await browser.newContext({ viewport: VIEW, deviceScaleFactor: RATIO, hasTouch: true });
      try {
        const page = await context.newPage();
        const errors = [];
        page.on("console", (m) => m.type() === "error" && errors.push(m.text()));
        const visit = async (how) => {
          await how();
          await page.waitForFunction(() => document.body.dataset.state === "running", null, WAIT);
          return page.evaluate(() => window.moonforge.build());
        };
        const buildA = await visit(() => page.goto(deployed.url));
        await workerReady(page);
        // Deploy B: a changed page, packed as the build packs it.
        writeFileSync(join(dir, "index.html"),
                      readFileSync(join(dir, "index.html"), "utf8") + "<!-- build B -->\n");
        execFileSync(process.execPath, [join(REPO, "web/pack.mjs"), dir]);
        const buildB = /const BUILD = "([0-9a-f]+)"; \/\/ @build/.exec(
          readFileSync(join(dir, "shell.js"), "utf8"))[1];
        assert.notEqual(buildB, buildA);
        assert.equal(await visit(() => page.reload()), buildA, "the first visit after the deploy");
        // B's worker fills its cache and takes over once A runs; A's cache goes.
        for (const deadline = Date.now() + WAIT.timeout; ;) {
          const names = await page.evaluate(() => caches.keys());
          if (names.length === 1 && names[0] === `moonforge-${buildB}`) break;
          assert.ok(Date.now() < deadline, `the caches stayed ${names}`);
          await page.waitForTimeout(100);
        }
        assert.equal(await visit(() => page.reload()), buildB, "the second visit after the deploy");
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    } finally {
      await deployed?.close();
      rmSync(dir, { recursive: true, force: true });
    }
  });
});

describe("Telegram's lifecycle, back button, theme and cloud storage (the mock host)", () => {
  const callsNamed = (page, name) => page.evaluate(
    (n) => window.moonforgeHost.telegramCalls.filter(([c]) => c === n), name);

  test("pauses and mutes in the background, the back button pauses a run, the colours follow the theme", async () => {
    const { page, context, log } = await openGame("mock_host.html?telegram&scene=gloam");
    try {
      await page.waitForFunction(
        () => window.moonforgeHost.telegramCalls.some(([n]) => n === "ready"), null, WAIT);
      for (const name of ["setHeaderColor", "setBackgroundColor"]) {
        assert.deepEqual(await callsNamed(page, name), [[name, "#17212b"]]);
      }
      assert.equal((await callsNamed(page, "requestFullscreen")).length, 1);
      assert.equal((await callsNamed(page, "lockOrientation")).length, 1);
      // A run: the back button shows.
      await page.waitForFunction(() => window.Telegram.WebApp.BackButton.isVisible, null, WAIT);
      assert.equal(await page.evaluate(() => window.moonforge.runState()), 1);
      // In the background: paused and silent; back in front: sound again, still paused.
      await page.evaluate(() => window.moonforgeHost.telegramEvent("deactivated"));
      assert.equal(await page.evaluate(() => window.moonforge.runState()), 2, "not paused");
      await page.waitForFunction(
        () => window.moonforge.audioStates().every((s) => s === "suspended"), null, WAIT);
      await page.evaluate(() => window.moonforgeHost.telegramEvent("activated"));
      await page.waitForFunction(
        () => window.moonforge.audioStates().every((s) => s === "running"), null, WAIT);
      assert.equal(await page.evaluate(() => window.moonforge.runState()), 2,
                   "coming back ended the pause");
      // A new theme: the page and Telegram's bars take its background.
      await page.evaluate(() => window.moonforgeHost.telegramTheme({ bg_color: "#ffffff" }));
      assert.deepEqual((await callsNamed(page, "setHeaderColor")).at(-1), ["setHeaderColor", "#ffffff"]);
      assert.deepEqual((await callsNamed(page, "setBackgroundColor")).at(-1),
                       ["setBackgroundColor", "#ffffff"]);
      assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor),
                   "rgb(255, 255, 255)");
      assert.deepEqual(log.errors, []);
    } finally {
      await context.close();
    }
    // The back button during a school day opens its pause menu; again, it stays open.
    const school = await openGame("mock_host.html?telegram&scene=school");
    try {
      await school.page.waitForFunction(() => window.Telegram.WebApp.BackButton.isVisible, null, WAIT);
      for (let press = 0; press < 2; ++press) {
        await school.page.evaluate(() => window.moonforgeHost.telegramBack());
        assert.equal(await school.page.evaluate(() => window.moonforge.runState()), 2, `press ${press}`);
      }
      assert.deepEqual(school.log.errors, []);
    } finally {
      await school.context.close();
    }
  });

  test("keeps the back button hidden on the main menu, and skips what an older client lacks", async () => {
    const { page, context, log } = await openGame("mock_host.html?telegram", {
      beforeLoad: (p) => p.addInitScript(() => {
        // A client of version 6.0: no back button, colours, full screen or cloud storage yet.
        Object.defineProperty(window, "Telegram", {
          configurable: true,
          set(value) {
            value.WebApp.version = "6.0";
            Object.defineProperty(window, "Telegram", { value, writable: true, configurable: true });
          },
        });
      }),
    });
    try {
      await waitForFrames(page, 5);
      const frames = await page.evaluate(() => window.moonforge.frames());
      await waitForFrames(page, frames + 20);
      assert.equal(await page.evaluate(() => window.moonforge.runState()), 0);
      const calls = (await page.evaluate(() => window.moonforgeHost.telegramCalls)).map(([n]) => n);
      for (const name of ["BackButton.show", "setHeaderColor", "requestFullscreen",
                          "lockOrientation", "CloudStorage.getItem"]) {
        assert.ok(!calls.includes(name), `${name} was called on an old client`);
      }
      assert.deepEqual(log.errors, []);
    } finally {
      await context.close();
    }
  });

  // The settings text as the game keeps it, and its cloud copy as another device left it.
  const RUSSIAN = JSON.stringify({ lang: 1 });
  const ENGLISH = JSON.stringify({ lang: 0 });
  const cloudCopy = (saved, prefs) => ({ prefs_count: "1", prefs_0: JSON.stringify({ saved, prefs }) });

  // Runs the page with `local` in local storage (saved at `localSaved`) and `cloud` in
  // Telegram's cloud storage; returns the local item once the game runs, the cloud afterwards,
  // and the console's warnings.
  async function withCloud({ local, localSaved, cloud, unreachable = false, waitForCloud }) {
    const { page, context, log } = await openGame("mock_host.html?telegram", {
      beforeLoad: (p) => p.addInitScript(([l, saved, c, off]) => {
        if (sessionStorage.getItem("seeded")) return;
        sessionStorage.setItem("seeded", "1");
        if (l !== null) localStorage.setItem("moonforge.prefs", l);
        if (saved !== null) localStorage.setItem("moonforge.prefs.saved", String(saved));
        window.mockCloud = c;
        window.mockCloudUnreachable = off;
      }, [local ?? null, localSaved ?? null, cloud, unreachable]),
    });
    try {
      await waitForFrames(page, 3);
      if (waitForCloud) await page.waitForFunction(waitForCloud, null, WAIT);
      const [item, stored] = await page.evaluate(() => [localStorage.getItem("moonforge.prefs"),
                                                        window.moonforgeHost.cloud]);
      const warnings = log.lines.filter((l) => /cloud storage/.test(l));
      assert.deepEqual(log.errors, []);
      return { item, stored, warnings };
    } finally {
      await context.close();
    }
  }

  test("settings come from the cloud when its copy is newer, and go up when it has none", async () => {
    const now = Date.now();
    // A second device: nothing here, the cloud's copy is taken before the game reads it.
    let r = await withCloud({ cloud: cloudCopy(now, RUSSIAN) });
    assert.equal(r.item, RUSSIAN);
    // An older copy here, a newer one in the cloud: the cloud's.
    r = await withCloud({ local: ENGLISH, localSaved: now - 60_000, cloud: cloudCopy(now, RUSSIAN) });
    assert.equal(r.item, RUSSIAN);
    // A newer copy here: kept, and it goes up.
    r = await withCloud({
      local: ENGLISH, localSaved: now, cloud: cloudCopy(now - 60_000, RUSSIAN),
      waitForCloud: () => (window.moonforgeHost.cloud.prefs_0 || "").includes("\\\"lang\\\":0"),
    });
    assert.equal(r.item, ENGLISH);
    assert.deepEqual(JSON.parse(r.stored.prefs_0), { saved: now, prefs: ENGLISH });
    assert.equal(r.stored.prefs_count, "1");
    assert.deepEqual(r.warnings, []);
  });

  test("an unreachable cloud changes nothing, and a cloud copy that does not parse is ignored with one warning", async () => {
    const now = Date.now();
    // Unreachable: the local copy stays; the failed upload of it says so once.
    let r = await withCloud({ local: ENGLISH, localSaved: now, cloud: cloudCopy(now + 1, RUSSIAN),
                              unreachable: true });
    assert.equal(r.item, ENGLISH);
    assert.ok(r.warnings.length <= 1 && r.warnings.every((w) => /refused/.test(w)), `${r.warnings}`);
    for (const cloud of [{ prefs_count: "1", prefs_0: "{not json" },
                         { prefs_count: "1", prefs_0: JSON.stringify({ saved: now + 1, prefs: "[1" }) },
                         { prefs_count: "many", prefs_0: "{}" }]) {
      r = await withCloud({ local: ENGLISH, localSaved: now, cloud });
      assert.equal(r.item, ENGLISH, JSON.stringify(cloud));
      assert.equal(r.warnings.length, 1, `${JSON.stringify(cloud)}: ${r.warnings}`);
      assert.match(r.warnings[0], /do not parse/);
    }
  });

  // A save larger than one cloud value is cut into several, each within Telegram's limits
  // (the mock refuses longer values and bad keys), and put together again on the next device.
  test("a large save goes up in pieces within the value limit and comes back whole", async () => {
    const big = JSON.stringify({ lang: 1, run: "x".repeat(9000) });
    const up = await withCloud({
      local: big, localSaved: Date.now(), cloud: {},
      waitForCloud: () => window.moonforgeHost.cloud.prefs_count === "3",
    });
    assert.ok(Object.values(up.stored).every((v) => v.length <= 4096));
    const down = await withCloud({ cloud: up.stored });
    assert.equal(down.item, big);
  });
});
