// body_parts.cpp — shapes to faces: convex polygons, each fanned into triangles facing out.
#include "content/characters/body_parts.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace content {

using eng::Vec2;
using eng::Vec3;

namespace {

// A frame whose y runs from `from` to `to`; z stays as close to forward (+z) as it can, or to
// up when the axis itself points forward.
struct Frame {
    Vec3 x, y, z;
};

Frame AxisFrame(const Vec3& from, const Vec3& to) {
    Frame f;
    const Vec3 d = to - from;
    f.y = glm::length(d) > 1e-6f ? glm::normalize(d) : Vec3(0, 1, 0);
    const Vec3 ref = std::abs(f.y.z) > 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
    f.x = glm::normalize(glm::cross(f.y, ref));
    f.z = glm::cross(f.x, f.y);
    return f;
}

struct Writer {
    eng::Mesh& mesh;
    const PartOutput& out;
    const eng::Color& color;
    Vec3 center;  // of the shape, to turn every face outward

    Vec3 Place(const Vec3& p) const { return Vec3(out.placement * eng::Vec4(p, 1.0f)); }

    // One convex planar polygon (at least three corners, in bone space).
    void Face(const std::vector<Vec3>& corners) {
        std::vector<Vec3> pts;
        // Collapsed corners (a cone's tip) are dropped where they are placed: compared in the
        // bone's space against placed points they never matched, and every crowd mesh carried
        // a degenerate triangle per cone side.
        for (const Vec3& c : corners) {
            const Vec3 q = Place(c);
            if (pts.empty() || glm::length(q - pts.back()) > 1e-6f) pts.push_back(q);
        }
        while (pts.size() > 2 && glm::length(pts.front() - pts.back()) <= 1e-6f) pts.pop_back();
        if (pts.size() < 3) return;
        // Newell's normal: robust for polygons with a collapsed corner.
        Vec3 n(0.0f), mid(0.0f);
        for (size_t i = 0; i < pts.size(); ++i) {
            const Vec3& a = pts[i];
            const Vec3& b = pts[(i + 1) % pts.size()];
            n += Vec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x),
                      (a.x - b.x) * (a.y + b.y));
            mid += a;
        }
        if (glm::length(n) < 1e-9f) return;
        n = glm::normalize(n);
        mid /= static_cast<float>(pts.size());
        if (glm::dot(n, mid - Place(center)) < 0) {
            std::reverse(pts.begin(), pts.end());
            n = -n;
        }
        const auto first = static_cast<uint32_t>(mesh.positions.size());
        const Vec2 uv = out.skinned ? PackColorInUv(color) : Vec2(0.0f);
        for (const Vec3& p : pts) {
            mesh.positions.push_back(p);
            mesh.normals.push_back(n);
            mesh.uvs.push_back(uv);
            if (out.skinned) mesh.boneIndices.push_back(out.bone);
        }
        for (uint32_t i = 1; i + 1 < pts.size(); ++i) {
            mesh.indices.push_back(first);
            mesh.indices.push_back(first + i);
            mesh.indices.push_back(first + i + 1);
        }
    }
};

// The rings of a tapered prism with `sides` corners (4 and rotated 45°: a box).
void Prism(Writer& w, const BodyPart& p, int sides, float startAngle) {
    const Frame f = AxisFrame(p.from, p.to);
    std::vector<Vec3> bottom, top;
    for (int i = 0; i < sides; ++i) {
        const float a = startAngle + eng::PI * 2.0f * static_cast<float>(i) / sides;
        const Vec3 r =
            f.x * (0.5f * p.size.x * std::cos(a)) + f.z * (0.5f * p.size.z * std::sin(a));
        bottom.push_back(p.from + r);
        top.push_back(p.to + r * p.taper);
    }
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        w.Face({bottom[i], bottom[j], top[j], top[i]});
    }
    w.Face(bottom);
    if (p.taper > 0) w.Face(top);
}

// A rounded limb: rings at both ends (and a slightly fuller one at the middle when `swell`),
// flat at its root (which sits inside the part before it) and closed at its end by a blunt
// point half a radius past it (`points`), so the joint there hides in the next part and the
// silhouette has no square corners; without the point, flat (the far level, where it would
// cost more vertices than it shows).
void Limb(Writer& w, const BodyPart& p, int sides, bool swell, bool points) {
    const Frame f = AxisFrame(p.from, p.to);
    const float length = glm::length(p.to - p.from);
    auto ring = [&](const Vec3& centre, float scale) {
        std::vector<Vec3> r;
        for (int i = 0; i < sides; ++i) {
            const float a = eng::PI * 2.0f * static_cast<float>(i) / sides;
            r.push_back(centre + scale * (f.x * (0.5f * p.size.x * std::cos(a)) +
                                          f.z * (0.5f * p.size.z * std::sin(a))));
        }
        return r;
    };
    std::vector<std::vector<Vec3>> rings;
    rings.push_back(ring(p.from, 1.0f));
    if (swell) rings.push_back(ring(0.5f * (p.from + p.to), 1.08f * 0.5f * (1.0f + p.taper)));
    rings.push_back(ring(p.to, p.taper));
    for (size_t k = 0; k + 1 < rings.size(); ++k)
        for (int i = 0; i < sides; ++i) {
            const int j = (i + 1) % sides;
            w.Face({rings[k][i], rings[k][j], rings[k + 1][j], rings[k + 1][i]});
        }
    if (!points) {
        w.Face(rings.front());
        if (p.taper > 0) w.Face(rings.back());
        return;
    }
    const float radius = 0.25f * (p.size.x + p.size.z);
    const Vec3 topTip = p.to + f.y * std::min(0.5f * radius * p.taper, 0.3f * length);
    const std::vector<Vec3>& bottom = rings.front();
    const std::vector<Vec3>& top = rings.back();
    w.Face(bottom);
    if (p.taper <= 0) return;
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        w.Face({top[i], top[j], topTip});
    }
}

void Box(Writer& w, const BodyPart& p) {
    // A square prism's corners at ±45° lie at √2/2 of the radius: scale so width and depth hold.
    BodyPart q = p;
    q.size.x *= std::sqrt(2.0f);
    q.size.z *= std::sqrt(2.0f);
    Prism(w, q, 4, eng::PI * 0.25f);
}

void Ellipsoid(Writer& w, const BodyPart& p, int slices) {
    const int rings = std::max(2, slices / 2 + 1);
    auto at = [&](int ring, int slice) {
        const float v = eng::PI * static_cast<float>(ring) / rings;  // 0 top .. π bottom
        const float u = eng::PI * 2.0f * static_cast<float>(slice) / slices;
        return p.from + 0.5f * Vec3(p.size.x * std::sin(v) * std::cos(u), p.size.y * std::cos(v),
                                    p.size.z * std::sin(v) * std::sin(u));
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < slices; ++s)
            w.Face({at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s)});
}

}  // namespace

Vec2 PackColorInUv(const eng::Color& c) {
    auto byte = [](float v) { return std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return Vec2(byte(c.r) * 256.0f + byte(c.g), byte(c.b));
}

void AppendPart(eng::Mesh& mesh, const BodyPart& part, const PartOutput& out) {
    const Vec3 center =
        part.shape == PartShape::Ellipsoid ? part.from : 0.5f * (part.from + part.to);
    Writer w{mesh, out, part.color, center};
    const int fewer = out.farLevel ? 2 : 0;
    switch (part.shape) {
        case PartShape::Box:
            Box(w, part);
            break;
        case PartShape::Cylinder:
            Prism(w, part, std::max(3, part.segments - fewer), 0.0f);
            break;
        case PartShape::Ellipsoid:
            Ellipsoid(w, part, std::max(4, part.segments - fewer));
            break;
        case PartShape::Limb:
            Limb(w, part, std::max(3, part.segments - fewer), !out.farLevel && part.segments >= 6,
                 !out.farLevel);
            break;
    }
}

}  // namespace content
