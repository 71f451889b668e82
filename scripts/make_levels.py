#!/usr/bin/env python3
"""Writes the level scenes 2-10 (assets/scenes/LevelN.json) from the layouts below.

Each layout is authored by hand: the route's waypoints (straight runs, Bezier turns, jumps over rivers),
the fights waiting at them (how many enemies, where they stand, how fast they rush), the weapon the level
plays with and its look. The script only spells the layouts out as scene files: ground between the
rivers, fight groups with their borders, the weapon button's dressing, the props along the route and the
confetti at the finish. Run it after changing a layout; `daub validate assets` checks the result.
   scripts/make_levels.py [--check]   (--check: fail when a written scene differs from its layout)
"""
import json
import math
import random
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SCENES = ROOT / "assets" / "scenes"

WEAPONS = ["shotgun", "bubblegun", "pistols"]
# The weapon button shows the weapon that unlocks next, locked below its level.
ICONS = {"bubblegun": ("ui/ring.png", 4), "pistols": ("ui/circle.png", 6)}


def W(x, z, traj="Direct", ctrl=None, fight=None, y=0.0, jump=40):
    return {"pos": [x, y, z], "traj": traj, "ctrl": ctrl, "fight": fight, "jump": jump}


def F(*enemies, dist=8.0, turn=0.0, rush=1.2):
    """A fight: enemies at local (x, z) around the group's centre, `dist` beyond the stop point, the group
    turned `turn` degrees from the run's direction."""
    return {"enemies": list(enemies), "dist": dist, "turn": turn, "rush": rush}


LEVELS = {
    2: {
        "weapon": "shotgun",
        "sky": [0.6, 0.8, 0.96], "ground": [0.5, 0.76, 0.36], "rivers": [],
        "route": [
            W(0, 0, fight=F((0.2, 0))),
            W(0, 12, "BezierCurve", ctrl=[[0, 0, 18], [-7, 0, 18]]),
            W(-7, 25, fight=F((-0.9, 0), (0.9, 0.3))),
            W(-7, 33, "BezierCurve", ctrl=[[-7, 0, 38], [0, 0, 38]]),
            W(0, 45, fight=F((-1.0, 0.2), (1.0, 0), dist=8.5)),
            W(0, 55),
            W(0, 59),
        ],
    },
    3: {
        "weapon": "shotgun",
        "sky": [0.98, 0.78, 0.6], "ground": [0.62, 0.74, 0.34], "rivers": [(41.5, 45.5)],
        "route": [
            W(0, 0, fight=F((-0.8, 0), (0.8, 0.2))),
            W(0, 12, "BezierCurve", ctrl=[[0, 0, 19], [8, 0, 17]]),
            W(8, 24, fight=F((-1.1, 0), (1.1, 0.4), turn=20)),
            W(8, 30),
            W(8, 40, "JumpCurve"),
            W(8, 48, fight=F((-1.8, 0), (0, 0.6), (1.8, 0))),
            W(8, 57),
            W(8, 61),
        ],
    },
    4: {
        "weapon": "bubblegun",
        "sky": [0.7, 0.82, 0.98], "ground": [0.42, 0.72, 0.5], "rivers": [],
        "route": [
            W(0, 0, fight=F((0, 0))),
            W(0, 10, "BezierCurve", ctrl=[[0, 0, 17], [9, 0, 14]]),
            W(9, 21, fight=F((-1.0, 0), (1.0, 0.3), turn=-15)),
            W(9, 29, "BezierCurve", ctrl=[[9, 0, 35], [1, 0, 33]]),
            W(1, 40, fight=F((-1.8, 0.2), (0, 0.7), (1.8, 0))),
            W(1, 50),
            W(1, 54),
        ],
    },
    5: {
        "weapon": "bubblegun",
        "sky": [0.82, 0.74, 0.96], "ground": [0.56, 0.7, 0.42], "rivers": [(39.5, 43.5)],
        "route": [
            W(0, 0, fight=F((-1.6, 0), (1.6, 0.3))),
            W(0, 12, "BezierCurve", ctrl=[[0, 0, 17], [-6, 0, 17]]),
            W(-6, 22, fight=F((-2.2, 0), (0, 0.8), (2.2, 0.2), turn=15)),
            W(-6, 28),
            W(-6, 38, "JumpCurve"),
            W(-6, 46, fight=F((-2.4, 0), (2.4, 0.3), (0.0, 1.2), dist=8.5)),
            W(-6, 56),
            W(-6, 60),
        ],
    },
    6: {
        "weapon": "pistols",
        "sky": [0.62, 0.86, 0.9], "ground": [0.4, 0.66, 0.4], "rivers": [(17.5, 21.5), (48.5, 52.5)],
        "route": [
            W(0, 0, fight=F((-1.5, 0), (1.5, 0.4))),
            W(0, 10),
            W(0, 15, "JumpCurve"),
            W(0, 24, fight=F((-2.2, 0), (0, 0.9), (2.2, 0.1))),
            W(0, 34, "BezierCurve", ctrl=[[0, 0, 40], [6, 0, 40]]),
            W(6, 46, "JumpCurve"),
            W(6, 55, fight=F((-2.6, 0), (-0.9, 0.8), (0.9, 0.8), (2.6, 0))),
            W(6, 65),
            W(6, 69),
        ],
    },
    7: {
        "weapon": "pistols",
        "sky": [0.95, 0.84, 0.7], "ground": [0.64, 0.7, 0.38], "rivers": [],
        "route": [
            W(0, 0, fight=F((-2.0, 0), (0, 0.8), (2.0, 0.2), rush=1.3)),
            W(0, 12, "BezierCurve", ctrl=[[0, 0, 19], [10, 0, 16]]),
            W(10, 23, fight=F((-2.2, 0.3), (0, 0), (2.2, 0.6), turn=-20, rush=1.3)),
            W(10, 33, "BezierCurve", ctrl=[[10, 0, 40], [0, 0, 38]]),
            W(0, 45, fight=F((-2.7, 0), (-0.9, 0.9), (0.9, 0.9), (2.7, 0), rush=1.3)),
            W(0, 55),
            W(0, 59),
        ],
    },
    8: {
        "weapon": "shotgun",
        "sky": [0.58, 0.74, 0.92], "ground": [0.46, 0.7, 0.46], "rivers": [(43.0, 47.0)],
        "route": [
            W(0, 0, fight=F((-2.0, 0), (0, 0.9), (2.0, 0.2), rush=1.35)),
            W(0, 12, "BezierCurve", ctrl=[[0, 0, 19], [-8, 0, 18]]),
            W(-8, 25, fight=F((-2.7, 0), (-0.9, 0.9), (0.9, 0.9), (2.7, 0), turn=25, rush=1.35)),
            W(-8, 31),
            W(-8, 41, "JumpCurve"),
            W(-8, 50, fight=F((-3.0, 0), (-1.5, 1.0), (0, 0), (1.5, 1.0), (3.0, 0), dist=8.5, rush=1.35)),
            W(-8, 60),
            W(-8, 64),
        ],
    },
    9: {
        "weapon": "bubblegun",
        "sky": [0.9, 0.7, 0.74], "ground": [0.5, 0.68, 0.44], "rivers": [(22.5, 26.5)],
        "route": [
            W(0, 0, fight=F((-2.2, 0), (0, 0.9), (2.2, 0.2), rush=1.3)),
            W(0, 10),
            W(0, 20, "JumpCurve"),
            W(0, 29, fight=F((-2.7, 0), (-0.9, 0.9), (0.9, 0.9), (2.7, 0), rush=1.3)),
            W(0, 39, "BezierCurve", ctrl=[[0, 0, 46], [9, 0, 44]]),
            W(9, 51, fight=F((-3.0, 0), (-1.5, 1.0), (0, 0), (1.5, 1.0), (3.0, 0), turn=-20, rush=1.3)),
            W(9, 61),
            W(9, 65),
        ],
    },
    10: {
        "weapon": "pistols",
        "sky": [0.7, 0.66, 0.92], "ground": [0.44, 0.64, 0.46], "rivers": [(18.5, 22.5), (48.5, 52.5)],
        "route": [
            W(0, 0, fight=F((-2.7, 0), (-0.9, 0.9), (0.9, 0.9), (2.7, 0), rush=1.45)),
            W(0, 9),
            W(0, 16, "JumpCurve"),
            W(0, 25, fight=F((-2.7, 0.4), (-0.9, 0), (0.9, 0), (2.7, 0.4), turn=20, rush=1.45)),
            W(0, 35, "BezierCurve", ctrl=[[0, 0, 41], [-7, 0, 40]]),
            W(-7, 46, "JumpCurve"),
            W(-7, 55, fight=F((-3.0, 0), (-1.5, 1.0), (0, 0), (1.5, 1.0), (3.0, 0), dist=8.5, rush=1.45)),
            W(-7, 65),
            W(-7, 69),
        ],
    },
}


# Every level opens with a short fight on a straight run in, before the turns.
OPENERS = {2: F((0.3, 0)), 3: F((0, 0)), 4: F((-0.6, 0), (0.6, 0.3)), 5: F((-1.5, 0), (1.5, 0.2)),
           6: F((-1.6, 0), (1.6, 0.4)), 7: F((-1.8, 0), (1.8, 0.3), rush=1.3), 8: F((-2.0, 0), (2.0, 0.3), rush=1.35),
           9: F((-2.2, 0), (2.2, 0.3), rush=1.3), 10: F((-2.4, 0), (0, 0.9), (2.4, 0.3), rush=1.45)}
LEAD_IN = 18.0
PLAYER_SPEED = 2.6

for _number, _level in LEVELS.items():
    _first = _level["route"][0]["pos"]
    _level["route"].insert(0, W(_first[0], _first[2] - LEAD_IN, fight=OPENERS[_number]))


def ref(name):
    return {"ref": name}


def r(v, n=2):
    return [round(c, n) for c in v]


def build(number, level):
    rnd = random.Random(number)
    route = level["route"]
    objects = [
        {"id": "hub", "name": "EventsManager", "components": [{"type": "EventsManager"}, {"type": "StartAndAwakeQueue"}]},
        {"id": "painter", "name": "PaintingManager", "components": [{"type": "PaintingManager"}]},
        {"id": "sun", "name": "Sun", "transform": {"rotation": [50, -35 + 12 * (number % 4), 0]},
         "components": [{"type": "SunLight", "fields": {
             "_color": [1.0, 0.96, 0.88], "_intensity": 1.0, "_ambient": [0.62, 0.68, 0.8]}}]},
    ]

    # Ground between the rivers, water in them.
    xs = [w["pos"][0] for w in route]
    zs = [w["pos"][2] for w in route]
    x0, x1 = min(xs) - 30, max(xs) + 30
    cx, wx = (x0 + x1) / 2, x1 - x0
    edges = [zs[0] - 30] + [e for river in level["rivers"] for e in river] + [zs[-1] + 50]
    for i in range(0, len(edges), 2):
        z0, z1 = edges[i], edges[i + 1]
        objects.append({"id": f"ground{i // 2}", "name": f"Ground{i // 2}",
                        "transform": {"position": r([cx, -0.5, (z0 + z1) / 2])},
                        "components": [
                            {"type": "ProceduralMesh", "fields": {"_shape": "Box", "_size": r([wx, 1, z1 - z0]),
                                                                  "_color": level["ground"], "_shader": "Daub/PaintableLit"}},
                            {"type": "ProceduralBody", "fields": {"_shape": "Box", "_size": r([wx, 1, z1 - z0])}},
                            {"type": "Paintable"}]})
    for i, (z0, z1) in enumerate(level["rivers"]):
        objects.append({"id": f"river{i}", "name": f"River{i}", "transform": {"position": r([cx, -0.35, (z0 + z1) / 2])},
                        "components": [{"type": "ProceduralMesh", "fields": {
                            "_shape": "Plane", "_size": r([wx, 0, z1 - z0 + 0.2]), "_color": [0.28, 0.62, 0.92],
                            "_surface": "Water"}}]})
    for i, side in enumerate([-1, 1]):
        objects.append({"id": f"hill{i}", "name": f"Hill{i}",
                        "transform": {"position": r([cx + side * (18 + 4 * i), -5, zs[-1] + 40])},
                        "components": [{"type": "ProceduralMesh", "fields": {
                            "_shape": "Sphere", "_size": [50 + 6 * i, 22 + 4 * i, 34], "_color": r([c * 0.85 for c in level["ground"]]),
                            "_segments": 24, "_shader": "Daub/PaintableLit"}}, {"type": "Paintable"}]})

    objects.append({"id": "trail", "name": "RouteTrail", "components": [{"type": "RouteTrail", "fields": {
        "_startWaypoint": ref("wp0"), "_width": 1.3, "_leadIn": 12}}]})

    fights = []
    for i, w in enumerate(route):
        fields = {}
        last = i == len(route) - 1
        if not last:
            fields["_nextWaypoint"] = ref(f"wp{i + 1}")
            fields["_trajectory"] = w["traj"]
        if w["traj"] == "BezierCurve":
            fields["_bezierPointsPool"] = [ref(f"wp{i}c0"), ref(f"wp{i}c1")]
            fields["_bezierPoints"] = [ref(f"wp{i}"), ref(f"wp{i}c0"), ref(f"wp{i}c1"), ref(f"wp{i + 1}")]
        if w["traj"] == "JumpCurve":
            fields["_jumpAngle"] = w["jump"]
            fields["_trajectoryTimeStep"] = 0.08
        if w["fight"]:
            n = len(fights) + 1
            fields["_enemies"] = [ref(f"fight{n}e{k}/self") for k in range(len(w["fight"]["enemies"]))]
            fields["_combatLookPoint"] = ref(f"fight{n}Look")
            fights.append((n, i, w["fight"]))
        if i == len(route) - 2:
            fields["_confetti"] = [ref("confettiLeft/burst"), ref("confettiRight/burst")]
        objects.append({"id": f"wp{i}", "name": f"Waypoint{i}", "transform": {"position": r(w["pos"])},
                        "components": [{"type": "Waypoint", **({"fields": fields} if fields else {})}]})
        for k, c in enumerate(w["ctrl"] or []):
            objects.append({"id": f"wp{i}c{k}", "name": f"Waypoint{i}Control{k}", "transform": {"position": r(c)},
                            "components": [{"type": "BezierPoint", "fields": {"_waypoint": ref(f"wp{i}")}}]})

    weapon = level["weapon"]
    objects.append({"id": "player", "name": "Player", "components": [
        {"type": "MoveAndAnimSpeedRatio", "id": "ratio", "fields": {"_movementSpeedRatio": 5}},
        {"type": "Player", "id": "playerTarget"},
        {"type": "PlayerCombatController", "id": "combat", "fields": {"_player": ref("playerTarget"), "_weapons": [
            ref("figure/shotgunWeapon"), ref("figure/bubblegunWeapon"), ref("figure/pistolsWeapon")]}},
        {"type": "PlayerMovementController", "id": "movement", "fields": {
            "_viewAnimator": ref("playerModel"), "_speedAnimRatio": ref("ratio"), "_defaultSpeed": PLAYER_SPEED, "_acceleration": 3}},
        {"type": "PlayerRotateController", "id": "rotate", "fields": {
            "_movementController": ref("movement"), "_attackController": ref("combat")}},
        {"type": "WaypointsHandler", "id": "runner", "fields": {
            "_movementController": ref("movement"), "_rotateController": ref("rotate"),
            "_attackController": ref("combat"), "_startWaypoint": ref("wp0")}}],
        "children": [{"id": "playerModel", "name": "PlayerModel", "components": [
            {"type": "Animator", "fields": {"_controller": "animation/player/player.controller.json"}}],
            "children": [{"id": "figure", "prefab": "prefabs/PlayerFigure.json",
                          "overrides": {name: {"active": name == weapon} for name in WEAPONS}}]}]})

    objects += [
        {"id": "cameraRig", "name": "CameraRig", "components": [
            {"type": "CameraRig", "fields": {"_target": ref("player"), "_camera": ref("mainCamera"), "_offset": [0, 5, -7],
                                             "_lookOffset": [0, 1, 4], "_fieldOfView": 60, "_skyColor": level["sky"]}},
            {"type": "CameraController", "fields": {"_animator": ref("cameraShake")}}],
         "children": [{"name": "CameraShake", "components": [{"type": "Animator", "id": "cameraShake", "fields": {
             "_controller": "animation/ui/CameraShake.controller.json", "_updateMode": "UnscaledTime"}}],
             "children": [{"id": "mainCamera", "name": "MainCamera", "tag": "MainCamera"}]}]},
        {"id": "interface", "prefab": "prefabs/GameUi.json"},
        {"id": "pools", "prefab": "prefabs/PaintPools.json"},
        {"id": "paintBlobs", "name": "PaintBlobs", "components": [{"type": "MetaballPipeline", "fields": {
            "_feature": "RenderMetaballs", "_renderMetaballs": "render/RenderMetaballs.json",
            "_renderMetaballsScreenSpace": "render/RenderMetaballsScreenSpace.json"}}]},
    ]
    objects.append(weapon_dressing(number))

    def on_land(z, margin=1.2):
        return all(not (z0 - margin < z < z1 + margin) for z0, z1 in level["rivers"])

    # Fights: the group's -Z looks back at the point where the player stops.
    keep_clear = []
    for n, i, fight in fights:
        a, b = route[i]["pos"], route[i + 1]["pos"]
        stop = [a[k] + 0.7 * (b[k] - a[k]) for k in range(3)]
        heading = math.atan2(b[0] - a[0], b[2] - a[2]) + math.radians(fight["turn"])
        centre = [stop[0] + math.sin(heading) * fight["dist"], stop[1], stop[2] + math.cos(heading) * fight["dist"]]
        keep_clear.append((stop, centre))
        for x, z in fight["enemies"] + [(0, 0)]:
            c, s_ = math.cos(heading), math.sin(heading)
            ez = centre[2] - x * s_ + z * c
            if not on_land(ez, 1.5):
                sys.exit(f"level {number}: fight {n} stands in a river (z {ez:.1f})")
        children = [{"id": f"fight{n}Look", "name": "LookPoint", "transform": {"position": [0, 1, 0]}}]
        for k, (x, z) in enumerate(fight["enemies"]):
            enemy = {"id": f"fight{n}e{k}", "prefab": "prefabs/Enemy.json",
                     "transform": {"position": [x, 0, z], "rotation": [0, 180, 0]}}
            if fight["rush"] != 1.2:
                enemy["overrides"] = {"attack": {"fields": {"_rushSpeed": fight["rush"]}}}
            children.append(enemy)
        half = max(4.2, max(abs(x) for x, _ in fight["enemies"]) + 2.4)
        for k, (name, pos, size) in enumerate([("BorderWest", [-half, 1.5, -5], [0.4, 3, 14]),
                                               ("BorderEast", [half, 1.5, -5], [0.4, 3, 14]),
                                               ("BorderNorth", [0, 1.5, 2.4], [2 * half + 0.4, 3, 0.4])]):
            children.append({"name": name, "active": False, "transform": {"position": r(pos)}, "components": [
                {"type": "Rigidbody", "id": f"fight{n}Border{k}", "fields": {"_isKinematic": True}},
                {"type": "BoxCollider", "fields": {"_size": r(size)}}]})
        objects.append({"id": f"fight{n}", "name": f"Fight{n}",
                        "transform": {"position": r(centre), "rotation": [0, round(math.degrees(heading), 1), 0]},
                        "components": [{"type": "CombatBorders", "fields": {
                            "_playerCombatController": ref("combat"),
                            "_borders": [ref(f"fight{n}Border{k}") for k in range(3)]}}],
                        "children": children})

    # Props along the route, off the path and out of the fights.
    def route_points():
        for i in range(len(route) - 1):
            a, b = route[i]["pos"], route[i + 1]["pos"]
            steps = max(1, int(math.dist(a, b) / 3))
            for s in range(steps):
                t = s / steps
                yield [a[k] + t * (b[k] - a[k]) for k in range(3)], b

    def clear_of_fights(p, margin):
        for stop, centre in keep_clear:
            for q in (stop, centre, [(stop[k] + centre[k]) / 2 for k in range(3)]):
                if math.dist([p[0], p[2]], [q[0], q[2]]) < margin:
                    return False
        return True

    def clear_of_route(p, margin):
        return all(math.dist([p[0], p[2]], [q[0], q[2]]) >= margin for q, _ in route_points())

    props = []
    for k, (p, b) in enumerate(route_points()):
        if k % 2:
            continue
        d = [b[0] - p[0], b[2] - p[2]]
        length = math.hypot(*d) or 1
        side = [-d[1] / length, d[0] / length]
        for sign in (-1, 1):
            kind = rnd.choice(["Crate", "Crate", "Rock", "PaintBall", "Tree", "Tree"])
            off = rnd.uniform(2.6, 4.0) if kind != "Tree" else rnd.uniform(5.0, 7.5)
            x, z = p[0] + sign * side[0] * off, p[2] + sign * side[1] * off
            if not on_land(z) or not clear_of_fights([x, 0, z], 5.5) or not clear_of_route([x, 0, z], 2.3):
                continue
            place = {"prefab": f"prefabs/{kind}.json", "transform": {"position": r([x, 0, z])}}
            if kind == "PaintBall":
                place["transform"]["position"][1] = round(rnd.uniform(3.0, 5.5), 2)
            elif kind == "Crate" or kind == "Rock":
                place["transform"]["rotation"] = [0, rnd.randint(-40, 40), 0]
            if kind in ("Tree", "Rock"):
                s = round(rnd.uniform(0.8, 1.4), 2)
                place["transform"]["scale"] = [s, s, s]
            props.append(place)
    objects += props

    finish = route[-1]["pos"]
    objects.append({"prefab": "prefabs/FinishArch.json", "transform": {"position": r(finish)}})
    for name, x in (("confettiLeft", -1.6), ("confettiRight", 1.6)):
        objects.append({"id": name, "prefab": "prefabs/Confetti.json",
                        "transform": {"position": r([finish[0] + x, finish[1] + 0.2, finish[2]])}})
    return {"kind": "scene", "objects": objects}


def weapon_dressing(number):
    weapon = "bubblegun" if number < ICONS["bubblegun"][1] else "pistols"
    icon, unlock = ICONS[weapon]
    return weapon_dressing_for(icon, unlock)


def weapon_dressing_for(icon, unlock):
    button = ref("interface/weaponButton")
    return {"id": "weaponDressing", "name": "WeaponButtonDressing", "components": [{"type": "LevelCalls", "fields": {
        "_level": unlock,
        "_belowLevel": [{"target": button, "method": "SetLockedButton", "sprite": icon, "number": unlock}],
        "_fromLevel": [{"target": button, "method": "SetUnlockedButton", "sprite": icon}]}}]}


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for number, level in LEVELS.items():
        text = json.dumps(build(number, level), indent=1) + "\n"
        path = SCENES / f"Level{number}.json"
        if check:
            if not path.exists() or path.read_text() != text:
                stale.append(str(path))
        else:
            path.write_text(text)
    if stale:
        print("out of date (run scripts/make_levels.py):", *stale, sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
