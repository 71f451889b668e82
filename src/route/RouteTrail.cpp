/*
 * Builds the visible trail once, at start: it follows the waypoints' sampled paths, gathers
 * walking points into a run and jump points into beads, and shows at most two meshes. Neighbouring
 * walking segments share one run, and a jump or the end of the route turns it into a ribbon. All
 * points are brought into this object's space, so its transform places both meshes.
 */
#include "route/RouteTrail.h"

#include <glm/gtc/matrix_transform.hpp>
#include <set>
#include <vector>

#include "content/LevelArt.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "route/Waypoint.h"

namespace daub {

void RouteTrail::Start() {
    std::vector<Vector3> walk;
    MeshData band, beads;
    const MeshData bead = Shapes::Build(MeshShape::Sphere, Vector3(_beadSize), 8);
    const Transform& self = GetTransform();
    const Vector3 lift(0.0f, _lift, 0.0f);
    // Ending the run at a jump leaves a gap in the band there. The run may be empty, as when the
    // route opens with a jump, so Ribbon has to accept no points.
    const auto flush = [&] {
        band.Append(Shapes::Ribbon(walk, _width), Matrix4x4(1.0f));
        walk.clear();
    };
    // A route that loops back on itself is drawn once.
    std::set<const Waypoint*> seen;
    for (const Waypoint* w = _startWaypoint.Get(); w && w->NextWaypoint() && seen.insert(w).second;
         w = w->NextWaypoint()) {
        const auto& path = w->PathToNext();
        if (w->Trajectory() == TrajectoryType::JumpCurve) {
            flush();
            // The two end samples are the waypoints themselves and get no bead: six samples give
            // four beads, a two-point fallback path none.
            for (std::size_t i = 1; i + 1 < path.size(); ++i)
                beads.Append(bead,
                             glm::translate(Matrix4x4(1.0f), self.InverseTransformPoint(path[i].Position())));
            continue;
        }
        for (const Subpoint& p : path)
            walk.push_back(self.InverseTransformPoint(p.Position()) + lift);
        if (w == _startWaypoint.Get() && _leadIn > 0.0f && walk.size() >= 2) {
            // With the first points at z 0 and 2 and a lead-in of 3, the added point is at z -3. A
            // vertical first step has no level direction and adds nothing.
            Vector3 back = walk[0] - walk[1];
            back.y = 0.0f;
            if (Vec3::SqrMagnitude(back) > 1e-8f)
                walk.insert(walk.begin(), walk[0] + Vec3::Normalized(back) * _leadIn);
        }
    }
    flush();
    LevelArt& art = LevelArt::Get();
    if (!band.triangles.empty())
        ShowMesh(GetGameObject(), band.ToMesh("RouteTrail"), art.Paint("Daub/Lit", _color));
    if (!beads.triangles.empty()) {
        GameObject& marks = CreateGameObject("JumpBeads", &GetTransform());
        marks.GetTransform().SetLocalPosition(Vector3Consts::Zero);
        marks.GetTransform().SetLocalRotation(IdentityRotation());
        ShowMesh(marks, beads.ToMesh("JumpBeads"), art.Paint("Daub/Lit", _jumpColor));
    }
}

}  // namespace daub
