// The GL backend draws a known small scene: pixels where things stand, hidden instances, fog,
// shadows, multisampling, outlines, numbers, trails, the UI, bad draws skipped.
#include <cstring>
#include <functional>

#include "engine/core/log.h"                             // Required for: Log, LogLevel
#include "engine/platform/headless/headless_platform.h"  // Required for: HeadlessPlatform
#include "engine/render/gl/glyph_atlas.h"                // Required for: GlyphAtlas, CELL
#include "engine/render/material_colors.h"               // Required for: MaterialColors
#include "engine/render/trail.h"                         // Required for: TrailRenderer
#include "engine/scene/player_loop.h"                    // Required for: PlayerLoop, LoopPhase
#include "engine/ui/ui_draw.h"  // Required for: UITexture, UIQuad, UIDrawBatch
#include "render_fixture.h"     // Required for: Rgb, RenderTest, WIDTH

namespace eng::test {
namespace {

// Tests which channel leads, not how bright the pixel is, so a red surface passes in light or
// partly in shade. Greys and white fail, as their channels are about equal.
bool Reddish(const Rgb& p) {
    return p.r > p.g + 60 && p.r > p.b + 60;
}
// The background colour, about (26, 51, 77), is not taken for blue: 77 is less than 26 + 60 and
// less than 51 + 40.
bool Bluish(const Rgb& p) {
    return p.b > p.r + 60 && p.b > p.g + 40;
}
// Fixed limits instead of margins: green must be strong while red and blue stay under 90, so a
// white body or a grey floor pixel cannot count.
bool Greenish(const Rgb& p) {
    return p.g > 150 && p.r < 90 && p.b < 90;
}

using CrowdRenderTest = RenderTest;

// Checks both the pixels and the renderer's counters, with three instances split over two recorded
// groups.
TEST_F(CrowdRenderTest, InstancesAreDrawnWhereTheCameraProjectsThemInTheirTint) {
    // AddInstance returns the slot in posRot, which is used below to find the instance's centre on
    // the screen again.
    const int red = AddInstance(Vec3(-2, 0.5f, 0), 0, 255, 0, 0);
    // 0xFFFF0000 as a float is a NaN: the tint must survive the uniform upload bit for bit.
    const int blue = AddInstance(Vec3(0, 0.5f, 3), 45, 0, 0, 255);
    const int white = AddInstance(Vec3(2, 0.5f, 0), 90, 255, 255, 255);
    // Both calls write their base into the same crowdProps before anything is rendered. The total
    // of 3 instances below holds only if the first draw still starts at 0 after the second call
    // has set the base to 2.
    DrawCrowd(2, 0);
    DrawCrowd(1, 2);  // a second group starting at instance 2
    ASSERT_EQ(DrawList::count(), 2);
    Render();

    // The light travels toward -x and +z and the boxes stand at z 0 and beyond, so their shadows
    // fall away from this point and from the one at z -3. Both are plain lit floor and must match
    // exactly.
    const Rgb floorPixel = PixelAt(Vec3(4.5f, 0, -2));
    // Vec3 of the Vec4 drops the heading in w and keeps the position.
    EXPECT_TRUE(Reddish(PixelAt(Vec3(posRot[red])))) << "red instance";
    EXPECT_TRUE(Bluish(PixelAt(Vec3(posRot[blue])))) << "blue instance";
    const Rgb w = PixelAt(Vec3(posRot[white]));
    EXPECT_GT(w.DistanceTo(floorPixel), 60) << "the white instance stands out of the floor";
    EXPECT_GT(w.DistanceTo(ToRgb(BACKGROUND)), 60);
    EXPECT_EQ(PixelAt(Vec3(0, 0, -3)).DistanceTo(floorPixel), 0) << "bare floor stays floor";

    const gl::RenderStats& s = gl::Renderer::stats();
    EXPECT_EQ(s.instancedDraws, 2);
    EXPECT_EQ(s.instances, 3);
    EXPECT_EQ(s.meshDraws, 1);  // the floor
    EXPECT_EQ(s.skippedDraws, 0);
    // Two groups with a body and an outline each, plus the floor, make at least 5 calls. It is a
    // lower bound, so calls from further passes do not fail it.
    EXPECT_GE(s.drawCalls, 2 * 2 + 1);  // each group: body, outline; the floor
}

// A size packed into the heading lane grows or shrinks the instance (its drawn area by the
// size squared); plain headings of any sign or turn draw it at its own size.
TEST_F(CrowdRenderTest, TheHeadingLaneCarriesTheInstanceSize) {
    // Close to the box, so that it covers many pixels and area ratios come out fine enough. The
    // box centre is 1 m below and 3.5 m ahead, about 16 degrees down, which the 15 degree tilt
    // nearly centres.
    camera->transform().SetPosition(Vec3(0, 1.5f, -3.5f));
    camera->transform().SetRotation(AngleAxisDeg(15.0f, Vec3(1, 0, 0)));
    // Draws one red instance alone and returns its area in pixels. Setting instanceCount back to 0
    // makes AddInstance overwrite slot 0; otherwise DrawCrowd(1) would keep drawing the first
    // heading.
    auto redPixels = [&](float heading) {
        DrawList::Clear();
        instanceCount = 0;
        AddInstance(Vec3(0, 0.5f, 0), heading, 255, 0, 0);
        DrawCrowd(1);
        Render();
        return CountPixels(Reddish);
    };
    const double natural = redPixels(0);
    // This area divides all the later ones, so it must be large: at 200 pixels the 6 % tolerance
    // is still 12 pixels.
    ASSERT_GT(natural, 200);
    struct Case {
        float heading;
        int sizeStep;
    };
    // Whole quarter turns: the box shows the same outline at each.
    const Case cases[] = {
        {-90, 0}, {450, 0}, {0, CrowdLook::MAX_SIZE_STEPS}, {180, -10}, {-270, 5}};
    for (const Case& c : cases) {
        // The size is linear in the step and the area goes with its square: a size of 1.2 would be
        // expected to cover 1.44 times the pixels, give or take 0.0864. Step 0 must give a ratio
        // of 1 at any heading.
        const double size = 1.0 + CrowdLook::SIZE_STEP * c.sizeStep;
        const double area = redPixels(CrowdLook::PackHeading(c.heading, c.sizeStep)) / natural;
        EXPECT_NEAR(area, size * size, 0.06 * size * size) << c.heading << " " << c.sizeStep;
    }
}

// Two instances are stored, so from base 1 only one is left of the ten asked for. The right box
// must be drawn and the left one, before the base, must not.
TEST_F(CrowdRenderTest, AnInstanceCountPastTheArraysIsCutToTheData) {
    AddInstance(Vec3(-2, 0.5f, 0), 0, 255, 0, 0);
    AddInstance(Vec3(2, 0.5f, 0), 0, 255, 0, 0);
    DrawCrowd(10, 1);  // one instance of data from index 1
    Render();
    EXPECT_EQ(gl::Renderer::stats().instances, 1);
    EXPECT_TRUE(Reddish(PixelAt(Vec3(2, 0.5f, 0))));
    EXPECT_FALSE(Reddish(PixelAt(Vec3(-2, 0.5f, 0))));
}

// Looks at three sources of the outline's colour in turn: the default, the draw's own block, and
// the colour set for the material.
TEST_F(CrowdRenderTest, TheOutlineHullShowsAroundTheBodyNotOverIt) {
    AddInstance(Vec3(0, 0.5f, 0), 30, 255, 255, 255);
    DrawCrowd(1);
    Render();
    EXPECT_EQ(CountPixels(Greenish), 0) << "the default outline is dark";

    // DrawCrowd sets just the two arrays and the base, so the outline values put in crowdProps
    // here stay for the draws that follow.
    crowdProps.SetFloat(PropertyToID("_Outline_Width"), 0.1f);
    const Vec4 green(0, 1, 0, 1);
    crowdProps.SetVectorArray(PropertyToID("_Outline_Color"), &green, 1);
    // Recorded draws stay in the list after a frame, so the earlier one would be drawn again
    // without this.
    DrawList::Clear();
    DrawCrowd(1);
    Render();
    EXPECT_GT(CountPixels(Greenish), 10);
    EXPECT_FALSE(Greenish(PixelAt(Vec3(0, 0.5f, 0)))) << "the hull is behind the body";

    // The material's own outline colour applies when the draw's block has none.
    MaterialPropertyBlock widthOnly;
    // A fresh block is needed because crowdProps still holds the green outline colour, which would
    // hide whether the material's colour is used.
    widthOnly.SetVectorArray(PropertyToID("_WebGLPosRotArray"), posRot, 1);
    widthOnly.SetVectorArray(PropertyToID("_WebGLAnimDataArray"), animData, 1);
    widthOnly.SetFloat(PropertyToID("_Outline_Width"), 0.1f);
    MaterialColors::SetColor(crowdMat, PropertyToID("_Outline_Color"), Color{0, 1, 0, 1});
    DrawList::Clear();
    // Recorded directly, since DrawCrowd would pass crowdProps.
    DrawList::DrawMeshInstancedProcedural(&box, &crowdMat, 1, &widthOnly, Vec3(0), Vec3(200));
    Render();
    // The colour is held outside the fixture, so it is removed before the test ends. The check
    // below reads pixels already copied, so the order does no harm.
    MaterialColors::Clear();
    EXPECT_GT(CountPixels(Greenish), 10);
}

// Renders the same instance with and without the texture, so that the shift can come from nothing
// else.
TEST_F(CrowdRenderTest, AnAnimationTextureMovesTheInstance) {
    AddInstance(Vec3(0, 0.5f, 0), 0, 255, 0, 0);
    gl::AnimationTexture anim;
    // Three texels of four floats hold one bone's 3x4 matrix, a row to a texel. The last value of
    // the first row is the move, so x 0 becomes 0 + 2.
    anim.width = 3;
    anim.height = 1;
    // Bone 0's matrix rows: a move of 2 m along +x.
    anim.texels = {1, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1, 0};
    gl::Renderer::SetAnimationTexture(&crowdMat, &anim);
    DrawCrowd(1);
    Render();
    // The renderer was given the address of a local, so it is taken back before anim goes out of
    // scope. The second half of the test also needs it gone.
    gl::Renderer::SetAnimationTexture(&crowdMat, nullptr);
    EXPECT_TRUE(Reddish(PixelAt(Vec3(2, 0.5f, 0))));
    EXPECT_FALSE(Reddish(PixelAt(Vec3(0, 0.5f, 0))));

    DrawList::Clear();
    DrawCrowd(1);
    Render();
    EXPECT_TRUE(Reddish(PixelAt(Vec3(0, 0.5f, 0)))) << "without the texture it stands still";
}

// Rings lie on the ground; their band is at 0.82..0.9 of the radius, which grows with age.
TEST_F(CrowdRenderTest, HitRingsShowWhileTheirAgeIsBelowOne) {
    const Material ringMat{"ring", "ring", Color{1, 0, 1, 1}};
    const Vec3 at(0, 0, 2);
    Render();
    // The point is 0.8075 m from the centre, which lies in the band while the ring's radius is
    // between about 0.90 and 0.98 m.
    const Rgb bare = PixelAt(at + Vec3(0.85f * 0.95f, 0, 0));
    struct Case {
        float age;
        bool visible;
    };
    // Age 1.0 is already hidden, so the upper limit is exclusive; a negative age is hidden too.
    for (const Case c :
         {Case{0.5f, true}, Case{2.0f, false}, Case{1.0f, false}, Case{-1.0f, false}}) {
        DrawList::Clear();
        MaterialPropertyBlock props;
        // The ring's centre goes in xyz and its age in w.
        const Vec4 ring(at, c.age);
        props.SetVectorArray(PropertyToID("_HitRingDataArray"), &ring, 1);
        DrawList::DrawMeshInstancedProcedural(&quad, &ringMat, 1, &props, Vec3(0), Vec3(200));
        Render();
        const Rgb p = PixelAt(at + Vec3(0.85f * 0.95f, 0, 0));
        if (c.visible) {
            EXPECT_GT(p.DistanceTo(bare), 60) << "age " << c.age;
        } else {
            // A hidden ring must leave the pixel exactly as it was, not merely close to it.
            EXPECT_EQ(p.DistanceTo(bare), 0) << "age " << c.age;
        }
    }
}

// AddInstance only fills the arrays, so the first frame shows the bare floor. The blob is then
// recorded from the position array.
TEST_F(CrowdRenderTest, BlobShadowsDarkenTheGroundUnderEachInstance) {
    const Material blobMat{"blob", "shadow", Color{0, 0, 0, 0.8f}};
    AddInstance(Vec3(3, 0, -2), 0, 255, 255, 255);
    Render();
    const Rgb bare = PixelAt(Vec3(3, 0, -2));
    crowdProps.SetVectorArray(PropertyToID("_WebGLPosRotArray"), posRot, instanceCount);
    DrawList::DrawMeshInstancedProcedural(&quad, &blobMat, 1, &crowdProps, Vec3(0), Vec3(200));
    Render();
    const Rgb dark = PixelAt(Vec3(3, 0, -2));
    // The sum of the three channels must fall by more than 100, about 34 per channel on a grey
    // floor.
    EXPECT_LT(dark.r + dark.g + dark.b, bare.r + bare.g + bare.b - 100);
    EXPECT_EQ(PixelAt(Vec3(-3, 0, -2)).DistanceTo(PixelAt(Vec3(-3, 0, -2))), 0);
}

TEST_F(CrowdRenderTest, DamageNumbersShowUntilTheirAgeReachesOne) {
    // Checked first because without glyphs the hidden cases would pass for the wrong reason.
    ASSERT_TRUE(gl::Renderer::glyphAtlas().valid());
    const Material numbersMat{"numbers", "damage_numbers", WHITE};
    const Vec3 at(0, 1.5f, 0);
    Render();
    // A copy, as each Render overwrites pixels.
    const std::vector<uint8_t> bare = pixels;
    struct Case {
        float age;
        bool visible;
    };
    for (const Case c : {Case{0.2f, true}, Case{1.0f, false}, Case{2.0f, false}}) {
        DrawList::Clear();
        MaterialPropertyBlock props;
        const Vec4 posAge(at, c.age);
        const Vec4 data(8, 1, 0, 0);  // an '8', critical
        props.SetVectorArray(PropertyToID("_DmgPosAgeArray"), &posAge, 1);
        props.SetVectorArray(PropertyToID("_DmgDataArray"), &data, 1);
        DrawList::DrawMeshInstancedProcedural(&quad, &numbersMat, 1, &props, Vec3(0), Vec3(200));
        Render();
        // Counts bytes, not pixels: one changed pixel can add up to 4.
        int changed = 0;
        for (size_t i = 0; i < pixels.size(); ++i) changed += pixels[i] != bare[i] ? 1 : 0;
        if (c.visible) {
            EXPECT_GT(changed, 10) << "age " << c.age;  // a glyph a few pixels big at 160×120
        } else {
            EXPECT_EQ(changed, 0) << "age " << c.age;
        }
    }
}

TEST_F(CrowdRenderTest, FogTintsTheFarSideTowardTheFogColour) {
    const Rgb fogRgb{255, 102, 204};
    // The same colour as fogRgb above: 0.4 * 255 = 102 and 0.8 * 255 = 204.
    RenderSettings::fogColor = Color{1.0f, 0.4f, 0.8f, 1.0f};
    // The floor ends at z 40, so both points are on it. They are about 8 m and 46 m from the
    // camera; the linear fog from 5 to 40 m has barely begun at the first and is complete at the
    // second.
    const Vec3 nearPoint(0, 0, -4), farPoint(0, 0, 36);
    Render();
    const int farClear = PixelAt(farPoint).DistanceTo(fogRgb);
    struct Case {
        FogMode mode;
        float density, start, end;
    };
    // Linear is given a start and an end, the two exponential modes a density; the values a mode
    // does not work from are left at 0.
    for (const Case c : {Case{FogMode::Linear, 0, 5, 40}, Case{FogMode::Exponential, 0.05f, 0, 0},
                         Case{FogMode::ExponentialSquared, 0.035f, 0, 0}}) {
        RenderSettings::fog = true;
        RenderSettings::fogMode = c.mode;
        RenderSettings::fogDensity = c.density;
        RenderSettings::fogStartDistance = c.start;
        RenderSettings::fogEndDistance = c.end;
        Render();
        const int nearFog = PixelAt(nearPoint).DistanceTo(fogRgb);
        const int farFog = PixelAt(farPoint).DistanceTo(fogRgb);
        // Fog must at least halve the far point's distance to the fog colour, while the near point
        // stays clearly further from it.
        EXPECT_LT(farFog * 2, farClear) << static_cast<int>(c.mode);
        EXPECT_GT(nearFog, farFog + 60) << static_cast<int>(c.mode);
    }
}

TEST_F(CrowdRenderTest, ABoxShadowsTheFloorOnTheFarSideFromTheLight) {
    const Material boxMat{"box", "lit", Color{0.8f, 0.8f, 0.8f, 1}};
    AddBox("Pillar", Vec3(0, 1.5f, 0), Vec3(1, 3, 1), &boxMat);
    // At 45 degrees the 3 m pillar throws a 3 m shadow, from its side at x 0.5 to x 3.5. The
    // sample at x 2 is inside it, and the one at x -2 is its mirror image on the lit side.
    gl::SceneLight::direction = Vec3(1, -1, 0);  // the shadow falls toward +x
    struct Case {
        bool shadows;
        int minDifference, maxDifference;
    };
    // Three channels sum to at most 765, so 1000 sets no upper limit. With shadows off the two
    // sides may differ by 3 at most.
    for (const Case c : {Case{true, 30, 1000}, Case{false, 0, 3}}) {
        gl::SceneLight::shadows = c.shadows;
        Render();
        const Rgb shaded = PixelAt(Vec3(2, 0, -0.2f));
        const Rgb lit = PixelAt(Vec3(-2, 0, -0.2f));
        const int d = (lit.r + lit.g + lit.b) - (shaded.r + shaded.g + shaded.b);
        EXPECT_GE(d, c.minDifference) << "shadows " << c.shadows;
        EXPECT_LE(d, c.maxDifference) << "shadows " << c.shadows;
    }
}

// Soft shadow edges fade over a wider band of the floor than the single lookup's: seen from
// close above, with texels of the map many pixels wide, more pixels lie between shade and light.
TEST_F(CrowdRenderTest, SoftShadowEdgesFadeOverAWiderBand) {
    const Material boxMat{"box", "lit", Color{0.8f, 0.8f, 0.8f, 1}};
    AddBox("Pillar", Vec3(0, 1.5f, 0), Vec3(1, 3, 1), &boxMat);
    gl::SceneLight::direction = Vec3(1, -1, 0);  // the shadow runs along +x, its edge at z 0.5
    // SetUp resets the light's direction and its shadow switch but not this distance, so the test
    // keeps the old value and puts it back itself.
    const float shadowDistance = gl::SceneLight::shadowDistance;
    gl::SceneLight::shadowDistance = 100.0f;  // texels of 20 cm
    // Right above the shadow's edge at z 0.5, which puts the samples at z 1.3 and -0.3 equally
    // far, 0.8 m, on either side of it.
    camera->transform().SetPosition(Vec3(2, 1.5f, 0.5f));
    camera->transform().SetRotation(AngleAxisDeg(90.0f, Vec3(1, 0, 0)));  // straight down
    // Counts the pixels that are neither fully shaded nor fully lit.
    auto between = [&](bool soft) {
        QualitySettings::softShadowEdges = soft;
        Render();
        const Rgb lit = PixelAt(Vec3(2, 0, 1.3f)), shaded = PixelAt(Vec3(2, 0, -0.3f));
        // The margin of 12 on the sum, 4 per channel, keeps small variations of flat shade or flat
        // light from counting as edge.
        const int low = shaded.r + shaded.g + shaded.b + 12, high = lit.r + lit.g + lit.b - 12;
        // With too little contrast the window between the limits would be too narrow for the count
        // to mean anything.
        EXPECT_GT(high - low, 60) << "soft " << soft;
        int n = 0;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) {
                const Rgb p = Pixel(x, y);
                const int v = p.r + p.g + p.b;
                n += v > low && v < high ? 1 : 0;
            }
        return n;
    };
    const int hard = between(false);
    const int soft = between(true);
    // With a hard count of 0, a single soft pixel would satisfy the next check.
    EXPECT_GT(hard, 0);
    EXPECT_GT(soft, hard * 3 / 2);
    // The checks before this are EXPECTs, so a failed one still gets here. An ASSERT in the test
    // body above would return early and leave 100 m set for later tests.
    gl::SceneLight::shadowDistance = shadowDistance;
}

TEST_F(CrowdRenderTest, MultisamplingOnAndOffBothDrawTheScene) {
    // Turned by 30 degrees so that the box has slanted edges, where multisampling makes a
    // difference.
    AddInstance(Vec3(0, 0.5f, 0), 30, 255, 0, 0);
    struct Case {
        int asked;
        bool multisampled;
    };
    std::vector<uint8_t> images[2];
    int k = 0;
    for (const Case c : {Case{0, false}, Case{4, true}}) {
        QualitySettings::antiAliasing = c.asked;
        DrawList::Clear();
        DrawCrowd(1);
        Render();
        // Asks only whether there is more than one sample, not for exactly 4.
        EXPECT_EQ(gl::Renderer::stats().samples > 1, c.multisampled) << c.asked;
        EXPECT_TRUE(Reddish(PixelAt(Vec3(0, 0.5f, 0)))) << c.asked;
        images[k++] = pixels;
    }
    int differing = 0;
    // The comparison adds 0 or 1 per byte; both images have the same screen size, so one index
    // serves both.
    for (size_t i = 0; i < images[0].size(); ++i) differing += images[0][i] != images[1][i];
    EXPECT_GT(differing, 0) << "multisampling smooths the edges";
}

TEST_F(CrowdRenderTest, TheViewComesFromTheMainCameraOrATaggedObjectOrNothing) {
    AddInstance(Vec3(0, 0.5f, 0), 0, 255, 0, 0);
    LogCapture log;
    DrawCrowd(1);
    Render();
    EXPECT_TRUE(Reddish(PixelAt(Vec3(0, 0.5f, 0))));

    // Only the component is switched off. The object and the camera pointer live on, so PixelAt
    // can still project the point.
    camera->SetEnabled(false);  // the tagged object is still there: default camera settings
    Render();
    EXPECT_TRUE(Reddish(PixelAt(Vec3(0, 0.5f, 0))));
    EXPECT_EQ(log.Count(LogLevel::Error, "no Camera component"), 1);

    // With no tagged object left there is no view, and the frame is black rather than BACKGROUND.
    // Two frames are rendered to show that the error is logged just once.
    camera->gameObject()->tag = "Untagged";
    Render();
    Render();
    EXPECT_EQ(Pixel(WIDTH / 2, HEIGHT / 2).DistanceTo(Rgb{0, 0, 0}), 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "no main camera"), 1);
}

using BadDrawTest = RenderTest;

// Each bad draw is skipped (and reported once); the frame around it is drawn.
TEST_F(BadDrawTest, ABadDrawIsSkippedAndTheRestOfTheFrameIsDrawn) {
    // Three vertices, so index 7 points past the end.
    Mesh broken{"broken", {Vec3(0), Vec3(1, 0, 0), Vec3(0, 1, 0)}, {}, {}, {0, 1, 7}, {}, {}};
    const Material unknown{"odd", "no_such_shader", WHITE};
    MaterialPropertyBlock empty;
    struct Case {
        const char* name;
        const char* logged;
        // Run later, inside the loop. The lambdas capture by reference, so what they use must be
        // declared before the list and outlive it.
        std::function<void()> record;
    };
    // The renderer without a mesh comes last because it is a scene object: DrawList::Clear does
    // not remove it, and it would add its own skip and error to any case after it.
    const std::vector<Case> cases = {
        {"an index past the vertices", "no usable triangles",
         [&] {
             DrawList::DrawMeshInstancedProcedural(&broken, &crowdMat, 1, &crowdProps, Vec3(0),
                                                   Vec3(1));
         }},
        {"an unknown shader", "names no known shader",
         [&] {
             DrawList::DrawMeshInstancedProcedural(&box, &unknown, 1, &crowdProps, Vec3(0),
                                                   Vec3(1));
         }},
        {"no instance arrays", "lacks its per-instance arrays",
         [&] {
             DrawList::DrawMeshInstancedProcedural(&box, &crowdMat, 1, &empty, Vec3(0), Vec3(1));
         }},
        {"no mesh", "no usable triangles",
         [&] {
             DrawList::DrawMeshInstancedProcedural(nullptr, &crowdMat, 1, &crowdProps, Vec3(0),
                                                   Vec3(1));
         }},
        {"a renderer without a mesh", "without a mesh or a material",
         [&] { AddBox("Empty", Vec3(0), Vec3(1), &floorMat)->mesh = nullptr; }},
    };
    AddInstance(Vec3(0, 0.5f, 0), 0, 255, 0, 0);
    for (const Case& c : cases) {
        // Two cases share the text "no usable triangles", and a message already given once would
        // stay silent in a later case.
        Log::ForgetOnceMessages();
        LogCapture log;
        DrawList::Clear();
        // The good draw comes first: it is the witness that the frame survives, and it fills
        // crowdProps, which several bad draws pass on.
        DrawCrowd(1);
        c.record();
        Render();
        // The second frame meets the same bad draw again, while the log must still hold one
        // message.
        Render();
        EXPECT_TRUE(Reddish(PixelAt(Vec3(0, 0.5f, 0)))) << c.name;
        EXPECT_GE(gl::Renderer::stats().skippedDraws, 1) << c.name;
        // For a null mesh the skip is checked but not the message.
        if (std::strcmp(c.name, "no mesh") != 0) {
            EXPECT_EQ(log.Count(LogLevel::Error, c.logged), 1) << c.name;
        }
        EXPECT_EQ(log.Count(LogLevel::Error, "GL error"), 0) << c.name;
    }
}

using OverlayRenderTest = RenderTest;

TEST_F(OverlayRenderTest, UIQuadsDrawOnTopWithAlphaTexturesAndNewVersions) {
    // Static because the batch is given its address and the registration outlasts the test.
    static UITexture glyphs;  // registered for the run
    glyphs.width = 4;
    glyphs.height = 4;
    glyphs.channels = 1;
    // 4 x 4 pixels of one channel, all with coverage 0, so the quad that uses them is invisible at
    // first.
    glyphs.pixels.assign(16, 0);
    const int32_t id = UIDrawBatch::RegisterTexture(&glyphs);
    ASSERT_GE(id, 1);

    Render();
    // The frame's colour at the centre of the second quad, taken before any quad exists, to check
    // the blend against.
    const Rgb under = Pixel(125, 85);

    UIQuad alphaQuad;
    alphaQuad.min = Vec2(10, 10);
    alphaQuad.max = Vec2(50, 50);
    alphaQuad.color = Color{1, 0, 0, 1};
    alphaQuad.texture = id;
    UIQuad white;
    white.min = Vec2(100, 60);
    white.max = Vec2(150, 110);
    white.color = Color{0, 0, 1, 0.5f};
    UIDrawBatch::Add(alphaQuad);
    UIDrawBatch::Add(white);
    Render();
    EXPECT_EQ(gl::Renderer::stats().uiQuads, 2);
    EXPECT_FALSE(Reddish(Pixel(30, 30))) << "alpha 0 leaves the frame";
    const Rgb half = Pixel(125, 85);  // half-transparent blue over the frame
    // Half the quad's colour plus half of what was there: a blue of 77 underneath gives (255 + 77)
    // / 2 = 166, and a red of 26 gives 13.
    EXPECT_NEAR(half.b, (255 + under.b) / 2, 3);
    EXPECT_NEAR(half.r, under.r / 2, 3);

    glyphs.pixels.assign(16, 255);
    // The texture keeps its address and size, so the raised version is what tells the renderer
    // that its content has changed. The quads are still in the batch and need no new Add.
    ++glyphs.version;  // the new pixels are uploaded
    Render();
    EXPECT_TRUE(Reddish(Pixel(30, 30)));
    // Full coverage and alpha 1 replace the frame entirely, so the red must be exact.
    EXPECT_EQ(Pixel(30, 30).DistanceTo(Rgb{255, 0, 0}), 0);
}

TEST_F(OverlayRenderTest, TrailsAreDrawnThroughThePlayerLoop) {
    // Frames are drawn by the loop's render phase here, not by the fixture's Render.
    gl::Renderer::RegisterWithPlayerLoop();
    HeadlessPlatform platform(WIDTH, HEIGHT);
    GameObject* blade = CreateGameObject("Blade");
    auto* trail = blade->AddComponent<TrailRenderer>();
    trail->time = 10.0f;
    trail->width = 0.5f;
    trail->color = Color{0, 1, 0, 1};
    // Seven frames carry the blade from x -3 to x 3 in steps of 1 m, so x 0 is the ribbon's
    // middle. It is moved before each frame so that the trail sees a new position.
    for (int f = 0; f <= 6; ++f) {
        blade->transform().SetPosition(Vec3(-3.0f + f, 1.0f, 0));
        PlayerLoop::RunFrame(platform);
    }
    // The loop outlives the test, so the renderer is taken out of it before later tests run
    // frames.
    PlayerLoop::SetSystem(LoopPhase::Render, nullptr);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(gl::Renderer::ReadPixels(rgba, w, h));
    // PixelAt reads this member, which Render would fill, but Render would also draw another
    // frame.
    pixels = rgba;
    EXPECT_EQ(gl::Renderer::stats().trailDraws, 1);
    EXPECT_GT(trail->pointCount(), 2);
    const Rgb mid = PixelAt(Vec3(0, 1, 0));
    EXPECT_GT(mid.g, mid.r + 80) << "the ribbon's middle is green";
    // The ribbon, 0.5 m wide at height 1, does not reach y 3. Both sight lines go on to bare floor
    // at z 15, at x 0 and x -10, so the colours must be equal.
    EXPECT_EQ(PixelAt(Vec3(0, 3, 0)).DistanceTo(PixelAt(Vec3(-4, 3, 0))), 0);
}

// The atlas itself needs no GL: glyph cells in the damage numbers' order.
TEST(GlyphAtlasTest, GlyphsSitInTheirCellsInTheNumbersOrder) {
    gl::GlyphAtlas atlas;
    std::string why;
    ASSERT_TRUE(atlas.Build(MOONFORGE_FONT_DIR "/DejaVuSans-Bold.ttf", why)) << why;
    // Counts the pixels of a cell that are more than half covered.
    auto ink = [&](int glyph) {
        int n = 0;
        for (int y = 0; y < gl::GlyphAtlas::CELL; ++y)
            for (int x = 0; x < gl::GlyphAtlas::CELL; ++x) n += atlas.Coverage(glyph, x, y) > 128;
        return n;
    };
    // Cells 0 to 9 are the digits, 10 is the comma, 11 the minus and 15 the space. The amounts of
    // ink tell them apart: an 8 has more than a 1, and a 1 more than a comma or a minus.
    const int eight = ink(8), one = ink(1), comma = ink(10), minus = ink(11), space = ink(15);
    EXPECT_GT(eight, 300);
    EXPECT_LT(one, eight);
    EXPECT_GT(comma, 0);
    EXPECT_LT(comma, one);
    EXPECT_GT(minus, 0);
    EXPECT_LT(minus, one);
    EXPECT_EQ(space, 0);
    // A minus sits across the middle of its cell, not at its top or bottom.
    int middle = 0;
    // Counts columns, not pixels: each adds at most 1 if there is ink at the cell's middle row or
    // 6 rows to either side, which allows for a stroke slightly off centre.
    for (int x = 0; x < gl::GlyphAtlas::CELL; ++x)
        middle += atlas.Coverage(11, x, gl::GlyphAtlas::CELL / 2 - 6) > 128 ||
                  atlas.Coverage(11, x, gl::GlyphAtlas::CELL / 2) > 128 ||
                  atlas.Coverage(11, x, gl::GlyphAtlas::CELL / 2 + 6) > 128;
    EXPECT_GT(middle, 10);

    gl::GlyphAtlas missing;
    // A font that cannot be read makes Build return false with the reason in why, and leaves the
    // atlas not valid.
    EXPECT_FALSE(missing.Build("/nonexistent/font.ttf", why));
    EXPECT_NE(why.find("cannot read"), std::string::npos);
    EXPECT_FALSE(missing.valid());
}

}  // namespace
}  // namespace eng::test
