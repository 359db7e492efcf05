// web_test.mjs — the web build in a real browser: Debian's Chromium, headless, drawing WebGL 2
// with SwiftShader, driven by playwright-core.
//
//   node --test web_test.mjs      (after the web preset is built; ./test.sh does both)
//
// Serves build/web/web (or $MOONFORGE_WEB_DIR) on 127.0.0.1 and opens the game on a phone-sized
// page (360 x 640 CSS pixels at a device pixel ratio of 2, with touch). Checks that it starts,
// opens sound and keeps presenting frames, that the canvas shows a drawn frame, that a tap and
// a mouse click reach the game's input at the right canvas pixels and the game's keys reach it
// too, that a resize reaches the canvas and the game's screen, that the loop pauses while the
// page is hidden, that the host page's replies reach the match bridge, that the console stays
// free of errors, and that a browser without WebGL gets the reason on the page. Every wait is
// for a condition, with a generous timeout: SwiftShader draws on the CPU.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { chromium } from "playwright-core";

import { serve } from "../../web/serve.mjs";
import { colourHistogram, decodePng } from "./png.mjs";

const HERE = fileURLToPath(new URL(".", import.meta.url));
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
async function openGame(path = "") {
  const context = await browser.newContext({
    viewport: VIEW, deviceScaleFactor: RATIO, hasTouch: true, isMobile: false,
  });
  const page = await context.newPage();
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
    const canvas = game.page.locator("#canvas");
    // A drawn frame: the camera's clear colour (not the page's black behind an empty canvas)
    // and at least a few other colours in front of it. The crowd walks, so wait for a frame
    // that shows enough of it rather than judge the first one.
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

  test("the frame loop stops while the page is hidden and goes on when it shows", async () => {
    const setHidden = (hidden) => game.page.evaluate((h) => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
      Object.defineProperty(document, "visibilityState", {
        configurable: true, get: () => (h ? "hidden" : "visible"),
      });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    await setHidden(true);
    const hiddenAt = await game.page.evaluate(() => window.moonforge.frames());
    // Thirty of the page's own animation frames go by without a game frame.
    const during = await game.page.evaluate(() => new Promise((done) => {
      let left = 30;
      const tick = () => (--left > 0 ? requestAnimationFrame(tick) : done(window.moonforge.frames()));
      requestAnimationFrame(tick);
    }));
    assert.ok(during - hiddenAt <= 1, `the game ran ${during - hiddenAt} frames while hidden`);
    await setHidden(false);
    await waitForFrames(game.page, during + 10);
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
    const { page, context, log } = await openGame("mock_host.html?scene=gloam");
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

  // The level starts a match when it loads; the host answers and the bridge logs the answer.
  test("the match start goes out to the host page and its answer comes back", async () => {
    const { page, context, log } = await openGame("mock_host.html?scene=gloam");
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
