#include "content/levels/level_geometry.h"

#include "content/placeholder_art.h"      // Required for: BoxMesh
#include "engine/core/rotation.h"         // Required for: LookRotation
#include "engine/physics/collider.h"      // Required for: BoxCollider
#include "engine/render/camera.h"         // Required for: Camera
#include "engine/render/mesh_renderer.h"  // Required for: MeshRenderer
#include "engine/scene/game_object.h"     // Required for: GameObject, CreateGameObject

namespace content {

using eng::Vec3;

eng::GameObject* SolidBox(const char* name, Vec3 center, Vec3 size, int layer,
                          const eng::Material* material) {
    eng::GameObject* o = eng::CreateGameObject(name);
    o->layer = layer;
    o->transform().SetPosition(center);
    // The unit box is scaled to size: the collider follows the object's scale.
    o->transform().SetLocalScale(size);
    o->AddComponent<eng::BoxCollider>(Vec3(1.0f));
    // Without a material the box still blocks on its layer but stays invisible.
    if (material) {
        auto* r = o->AddComponent<eng::MeshRenderer>();
        r->mesh = &BoxMesh();
        r->material = material;
        r->isStatic = true;  // level geometry: its shadow is rendered once
    }
    return o;
}

// Unlike SolidBox, the renderer is not marked static, so the box may move with its parent, as a
// door panel does on its hinge.
eng::GameObject* VisibleBox(const char* name, eng::Transform* parent, Vec3 localCenter, Vec3 size,
                            const eng::Material* material) {
    eng::GameObject* o = eng::CreateGameObject(name, parent);
    o->transform().SetLocalPosition(localCenter);
    o->transform().SetLocalScale(size);
    auto* r = o->AddComponent<eng::MeshRenderer>();
    r->mesh = &BoxMesh();
    r->material = material;
    return o;
}

eng::Camera* MainCamera(Vec3 position, Vec3 target) {
    eng::GameObject* cam = eng::CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition(position);
    // The target must differ from the position, or there is no direction to look in.
    cam->transform().SetRotation(eng::LookRotation(target - position));
    return cam->AddComponent<eng::Camera>();
}

}  // namespace content
