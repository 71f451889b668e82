#!/usr/bin/env python3
"""Writes the humanoid's animation clips under assets/animation/. The bones' rest rotations are the
humanoid builder's (limbs turned from up to along the limb); each key is that rest rotation followed by a
swing about the bone's own X axis (positive: the limb's tip forward), written as [x, y, z, w].

    scripts/humanoid_clips.py            # rewrites the clips
"""
import json
import math
import os

ARM = math.degrees(math.acos(-1.0 / math.hypot(0.28, 1.0)))  # up to the hanging arm
REST = {  # bone: (path below the figure, rest turn about Z in degrees)
    "Hips": ("Armature/Hips", 0.0),
    "Spine": ("Armature/Hips/Spine", 0.0),
    "Chest": ("Armature/Hips/Spine/Chest", 0.0),
    "Head": ("Armature/Hips/Spine/Chest/Head", 0.0),
    "UpperArmL": ("Armature/Hips/Spine/Chest/UpperArmL", ARM),
    "LowerArmL": ("Armature/Hips/Spine/Chest/UpperArmL/LowerArmL", 0.0),
    "UpperArmR": ("Armature/Hips/Spine/Chest/UpperArmR", -ARM),
    "LowerArmR": ("Armature/Hips/Spine/Chest/UpperArmR/LowerArmR", 0.0),
    "UpperLegL": ("Armature/Hips/UpperLegL", 180.0),
    "LowerLegL": ("Armature/Hips/UpperLegL/LowerLegL", 0.0),
    "UpperLegR": ("Armature/Hips/UpperLegR", 180.0),
    "LowerLegR": ("Armature/Hips/UpperLegR/LowerLegR", 0.0),
}
HIPS_HEIGHT = 0.93


def axis_angle(axis, degrees):
    h = math.radians(degrees) / 2.0
    s = math.sin(h)
    return (math.cos(h), axis[0] * s, axis[1] * s, axis[2] * s)


def mul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz, aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx, aw * bz + ax * by - ay * bx + az * bw)


def rotation(bone, swing, twist=0.0, side=0.0):
    q = axis_angle((0, 0, 1), REST[bone][1])
    q = mul(q, axis_angle((1, 0, 0), swing))
    if side:
        q = mul(q, axis_angle((0, 0, 1), side))
    if twist:
        q = mul(q, axis_angle((0, 1, 0), twist))
    w, x, y, z = q
    return [round(x, 5), round(y, 5), round(z, 5), round(w, 5)]


def curves(prefix, poses, times):
    """poses: list of {bone: swing degrees or (swing, side)}, one per time; '_hips' lifts the hips."""
    out = []
    for bone in REST:
        if not any(bone in p for p in poses):
            continue
        keys = []
        for t, p in zip(times, poses):
            v = p.get(bone, 0.0)
            swing, side = (v if isinstance(v, tuple) else (v, 0.0))
            keys.append({"time": round(t, 4), "value": rotation(bone, swing, side=side)})
        out.append({"path": prefix + REST[bone][0], "property": "localRotation", "interpolation": "smooth",
                    "keys": keys})
    if any("_hips" in p for p in poses):
        keys = [{"time": round(t, 4), "value": [0, round(HIPS_HEIGHT + p.get("_hips", 0.0), 4), 0]}
                for t, p in zip(times, poses)]
        out.append({"path": prefix + "Armature/Hips", "property": "localPosition", "interpolation": "smooth",
                    "keys": keys})
    return out


def cycle(length, samples, pose_at):
    times = [length * i / samples for i in range(samples + 1)]
    return times, [pose_at(2 * math.pi * i / samples) for i in range(samples + 1)]


def run_pose(a):
    s, c = math.sin(a), math.cos(a)
    return {"UpperLegL": 38 * s, "UpperLegR": -38 * s,
            "LowerLegL": -(35 - 30 * c), "LowerLegR": -(35 + 30 * c),
            "UpperArmL": -32 * s, "UpperArmR": 32 * s, "LowerArmL": 55, "LowerArmR": 55,
            "Spine": 8, "Chest": 4 + 2 * math.sin(2 * a), "_hips": -0.03 + 0.035 * abs(math.cos(a))}


def idle_pose(a):
    s = math.sin(a)
    return {"Chest": 2 * s, "Head": -1.5 * s, "UpperArmL": (3 + 2 * s, -4), "UpperArmR": (3 + 2 * s, 4),
            "LowerArmL": 12, "LowerArmR": 12, "UpperLegL": 2, "UpperLegR": -2, "LowerLegL": -3,
            "LowerLegR": -3, "_hips": -0.005 * (1 - s)}


def jump_poses():
    tuck = {"UpperLegL": 55, "UpperLegR": 30, "LowerLegL": -95, "LowerLegR": -70, "UpperArmL": (70, -25),
            "UpperArmR": (50, 25), "LowerArmL": 40, "LowerArmR": 40, "Spine": 10, "Chest": 6, "_hips": 0.0}
    land = dict(tuck, UpperLegL=20, UpperLegR=10, LowerLegL=-35, LowerLegR=-30, UpperArmL=(30, -20),
                UpperArmR=(25, 20), _hips=-0.08)
    return [0.0, 0.15, 0.45, 0.6], [run_pose(0), tuck, tuck, land]


def clip(name, length, loop, curve_list, events=None, root_motion=None):
    doc = {"name": name, "length": length, "loop": loop}
    if root_motion:
        doc["rootMotionBone"] = root_motion
    if events:
        doc["events"] = events
    doc["curves"] = curve_list
    return doc


# The enemy stands on its left leg once it has one; without legs it sits on its hips, thighs forward.
def one_leg(pose):
    return dict(pose, UpperLegR=70, LowerLegR=-90)


def no_legs(pose):
    return dict(pose, UpperLegL=85, UpperLegR=85, LowerLegL=0, LowerLegR=0, _hips=0.16 - HIPS_HEIGHT + 0.0)


def hop_pose(a):
    s = math.sin(a)
    return one_leg({"UpperLegL": 10 * s, "LowerLegL": -(20 + 20 * math.cos(a)), "UpperArmL": (30 * s, -20),
                    "UpperArmR": (-30 * s, 20), "LowerArmL": 45, "LowerArmR": 45, "Spine": 12, "Chest": 5,
                    "_hips": -0.06 + 0.06 * abs(s)})


def crawl_pose(a):
    s = math.sin(a)
    return no_legs({"UpperArmL": (60 + 40 * s, -10), "UpperArmR": (60 - 40 * s, 10), "LowerArmL": 30 - 20 * s,
                    "LowerArmR": 30 + 20 * s, "Spine": 20, "Chest": 10})


def attack_poses(base):
    wind = dict(base, UpperArmR=(-40, 30), LowerArmR=90, Chest=-8, Spine=0)
    blow = dict(base, UpperArmR=(95, 10), LowerArmR=5, Chest=14, Spine=10)
    return [0.0, 0.3, 0.4, 0.8], [base, wind, blow, blow]


def enemy_clips():
    prefix = ""
    out = "animation/enemy/"
    stand = idle_pose(0)
    states = {
        "TwoLegs": (idle_pose, run_pose, stand),
        "OneLeg": (lambda a: one_leg(idle_pose(a)), hop_pose, one_leg(stand)),
        "NoLegs": (lambda a: no_legs(idle_pose(a)), crawl_pose, no_legs(stand)),
    }
    for legs, (idle, run, rest) in states.items():
        t, p = cycle(2.0, 8, idle)
        write(out + legs + "Idle.clip.json", clip(legs + "Idle", 2.0, True, curves(prefix, p, t)))
        t, p = cycle(0.7, 12, run)
        hop = legs == "OneLeg"
        run_curves = curves(prefix, p, t)
        if hop:
            # The hop carries the body forward itself: 0.9 m a cycle, taken out as root motion.
            for c in run_curves:
                if c["property"] == "localPosition":
                    for k in c["keys"]:
                        k["value"][2] = round(0.9 * k["time"] / 0.7, 4)
                    c["interpolation"] = "linear"
        write(out + legs + "Run.clip.json",
              clip(legs + "Run", 0.7, True, run_curves, root_motion="Armature/Hips" if hop else None))
        t, p = attack_poses(rest)
        write(out + legs + "Attack.clip.json",
              clip(legs + "Attack", 0.8, False, curves(prefix, p, t), events=[{"time": 0.4, "function": "Attack"}]))
        write(out + legs + "GetUp.clip.json", clip(legs + "GetUp", 0.5, False, curves(prefix, [rest, rest], [0.0, 0.5])))


def write(path, doc):
    full = os.path.join(os.path.dirname(__file__), "..", "assets", path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    # One curve a line: long enough to read, short enough to diff.
    head = {k: v for k, v in doc.items() if k != "curves"}
    lines = ",\n".join("  " + json.dumps(c) for c in doc["curves"])
    with open(full, "w") as f:
        f.write(json.dumps(head)[:-1] + ', "curves": [\n' + lines + "\n]}\n")


def main():
    prefix = "PlayerFigure/"
    t, p = cycle(2.0, 8, idle_pose)
    write("animation/player/idle.clip.json", clip("Idle", 2.0, True, curves(prefix, p, t)))
    t, p = cycle(0.7, 12, run_pose)
    write("animation/player/run.clip.json", clip("Run", 0.7, True, curves(prefix, p, t)))
    t, p = jump_poses()
    write("animation/player/jump.clip.json", clip("Jump", 0.6, False, curves(prefix, p, t)))
    enemy_clips()


if __name__ == "__main__":
    main()
