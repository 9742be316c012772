#!/usr/bin/env python3
"""Writes the model of the example jacket: T1.FEM, the formatted sequential
model file of superelement 1, and MODEL.TAB, the same model as a plain table
(counts, nodes, elements, sections, local-axis vectors) that the tests compare
with what the program reads from T1.FEM.

The jacket stands on the sea bed at z = 0 and reaches z = 60. Its four legs
are battered: at level z the legs stand at (+-a, +-a) with a = 12 - z/15, so
12 m at the sea bed and 8 m at the top. The legs have nodes at the levels
z = 0, 15, 30, 45 and 60. Each of the four faces carries an X brace in each
of the four bays, the two diagonals meeting at a node of their own; the four
upper levels carry horizontal braces around the face, and the levels 30 and
60 two plan braces from a centre node to each leg. Every member is a beam of
a pipe section; its local axes are given by a reference vector (GUNIVEC):
the global x axis for the near-vertical legs, the global z axis for all
others.

Run it as python3 make_model.py [FOLDER] [--field K]; the files are written
to FOLDER, by default the folder of this script. With --field K (K > 1) the
model is a field of K x K copies of the jacket, 40 m apart in x and y and
centred on the origin, in one model file of one superelement: copy c (0 to
K*K - 1, row by row from the most negative x and y) has its external node and
element numbers raised by 1000 c, its nodes and elements following those of
copy c - 1. K = 1, the default, writes the example jacket itself. The output
depends on nothing but this script and K.
"""

import argparse
import math
import os

LEVELS = [0.0, 15.0, 30.0, 45.0, 60.0]
PLAN_LEVELS = [2, 4]  # indexes into LEVELS of the levels with plan braces

# (section number, outer diameter dy, wall thickness t); di = dy - 2 t.
SECTIONS = [
    (1, 1.5, 0.05),   # legs
    (2, 0.8, 0.02),   # horizontal braces
    (3, 0.6, 0.016),  # X braces
    (4, 0.5, 0.012),  # plan braces
]
LEG, HORIZONTAL, X_BRACE, PLAN = 1, 2, 3, 4

# Local-axis reference vectors (GUNIVEC): number and unit vector.
UNIVEC = [(1, (1.0, 0.0, 0.0)), (2, (0.0, 0.0, 1.0))]

# Signs of the leg positions, legs 1 to 4 counter-clockwise from (-, -).
LEG_SIGNS = [(-1.0, -1.0), (1.0, -1.0), (1.0, 1.0), (-1.0, 1.0)]

FIELD_PITCH = 40.0  # distance of neighbouring jackets of a field, m
NUMBER_STEP = 1000  # raise of the external numbers from one copy to the next

BEAM = 15  # element type of a two-node beam
MATERIAL = 1


def half_width(z):
    return 12.0 - z / 15.0


def build():
    """Nodes (external number, x, y, z) and elements (external number,
    external node 1, external node 2, section) in internal-number order."""
    nodes = []
    leg_node = {}
    for leg, (sx, sy) in enumerate(LEG_SIGNS, start=1):
        for lev, z in enumerate(LEVELS):
            a = half_width(z)
            ext = 10 * leg + lev + 1
            leg_node[(leg, lev)] = ext
            nodes.append((ext, sx * a, sy * a, z))
    coords = {n[0]: n[1:] for n in nodes}

    elements = []
    numbered = {}

    # External element numbers run from 101 for the legs, 201 for the
    # horizontals, 301 for the X braces and 401 for the plan braces.
    def element(base, n1, n2, section):
        numbered[base] = numbered.get(base, 0) + 1
        elements.append((base + numbered[base], n1, n2, section))

    for leg in range(1, 5):
        for lev in range(len(LEVELS) - 1):
            element(100, leg_node[(leg, lev)], leg_node[(leg, lev + 1)], LEG)
    for lev in range(1, len(LEVELS)):
        for leg in range(1, 5):
            other = leg % 4 + 1
            element(200, leg_node[(leg, lev)], leg_node[(other, lev)], HORIZONTAL)
    for face in range(1, 5):
        other = face % 4 + 1
        for bay in range(len(LEVELS) - 1):
            # The diagonals of a trapezoidal face meet at the fraction
            # A / (A + B) of their length from the wider bottom.
            lo, hi = leg_node[(face, bay)], leg_node[(other, bay + 1)]
            a_lo, a_hi = half_width(LEVELS[bay]), half_width(LEVELS[bay + 1])
            t = a_lo / (a_lo + a_hi)
            p = [coords[lo][k] + t * (coords[hi][k] - coords[lo][k]) for k in range(3)]
            centre = 100 + 10 * face + bay + 1
            nodes.append((centre, p[0], p[1], p[2]))
            coords[centre] = tuple(p)
            element(300, leg_node[(face, bay)], centre, X_BRACE)
            element(300, centre, leg_node[(other, bay + 1)], X_BRACE)
            element(300, leg_node[(other, bay)], centre, X_BRACE)
            element(300, centre, leg_node[(face, bay + 1)], X_BRACE)
    for k, lev in enumerate(PLAN_LEVELS, start=1):
        centre = 500 + k
        nodes.append((centre, 0.0, 0.0, LEVELS[lev]))
        coords[centre] = (0.0, 0.0, LEVELS[lev])
        for leg in range(1, 5):
            element(400, centre, leg_node[(leg, lev)], PLAN)
    return nodes, elements, coords


def field(k):
    """The jacket, or for K > 1 its K x K copies: nodes, elements and
    coordinates as build() gives them."""
    nodes, elements, coords = build()
    if k == 1:
        return nodes, elements, coords
    all_nodes, all_elements, all_coords = [], [], {}
    centre = (k - 1) / 2.0
    for row in range(k):
        for col in range(k):
            copy = row * k + col
            dx, dy = (col - centre) * FIELD_PITCH, (row - centre) * FIELD_PITCH
            step = NUMBER_STEP * copy
            for ext, x, y, z in nodes:
                all_nodes.append((ext + step, x + dx, y + dy, z))
                all_coords[ext + step] = (x + dx, y + dy, z)
            for ext, n1, n2, section in elements:
                all_elements.append((ext + step, n1 + step, n2 + step, section))
    return all_nodes, all_elements, all_coords


def local_axis_reference(p1, p2):
    """GUNIVEC number for a member from p1 to p2: x for near-vertical members,
    z otherwise; never parallel to the member."""
    d = [p2[k] - p1[k] for k in range(3)]
    length = math.sqrt(sum(c * c for c in d))
    ref = 1 if abs(d[2]) / length > 0.9 else 2
    v = UNIVEC[ref - 1][1]
    assert abs(sum(d[k] * v[k] for k in range(3))) / length < 0.99
    return ref


def e16(v):
    return "%16.8E" % v


def record(name, values):
    """Lines of one record: the name and four values a line, the last line
    filled with zeros."""
    values = list(values) + [0.0] * (-len(values) % 4)
    lines = []
    for i in range(0, len(values), 4):
        head = name if i == 0 else ""
        lines.append("%-8s" % head + "".join(e16(v) for v in values[i:i + 4]))
    return lines


DATE_LINES = [
    "EXAMPLE JACKET: FOUR BATTERED LEGS, X BRACES IN FOUR BAYS, PIPE SECTIONS",
    "WRITTEN BY make_model.py",
]


def date_lines(k):
    if k == 1:
        return DATE_LINES
    return ["FIELD OF %d X %d EXAMPLE JACKETS, %g M APART" % (k, k, FIELD_PITCH),
            DATE_LINES[1]]


def model_lines(nodes, elements, coords, k=1):
    internal = {n[0]: i for i, n in enumerate(nodes, start=1)}
    dates = date_lines(k)
    lines = record("DATE", [1.0, 0.0, float(len(dates)), 72.0])
    lines += ["%-72s" % text for text in dates]
    lines += record("IDENT", [1.0, 1.0, 3.0, 0.0])
    for ext, _, _, _ in nodes:
        lines += record("GNODE", [ext, internal[ext], 6.0, 123456.0])
    for ext, x, y, z in nodes:
        lines += record("GCOORD", [internal[ext], x, y, z])
    for i, (ext, n1, n2, _) in enumerate(elements, start=1):
        lines += record("GELMNT1", [ext, i, BEAM, 0.0, internal[n1], internal[n2]])
    for i, (_, n1, n2, section) in enumerate(elements, start=1):
        transno = local_axis_reference(coords[n1], coords[n2])
        # MATNO, ADDNO, INTNO, MINTNO, STRANO, STRENO, STREPONO, GEONO,
        # FIXNO, ECCNO, TRANSNO
        lines += record("GELREF1", [i, MATERIAL, 0, 0, 0, 0, 0, 0, section, 0, 0, transno])
    for number, dy, t in SECTIONS:
        lines += record("GPIPE", [number, dy - 2.0 * t, dy, t, 1.0, 1.0])
    for number, v in UNIVEC:
        lines += record("GUNIVEC", [number, v[0], v[1], v[2]])
    lines.append("IEND                1.00")
    return lines


def table_lines(nodes, elements, coords):
    lines = [
        "# The example jacket model as written to T1.FEM by make_model.py.",
        "# COUNTS nodes elements sections",
        "# NODE external x y z",
        "# ELEMENT external node1 node2 section transno (external node numbers)",
        "# SECTION number di dy t",
        "# UNIVEC number x y z",
        "COUNTS %d %d %d" % (len(nodes), len(elements), len(SECTIONS)),
    ]
    lines += ["NODE %d %.6f %.6f %.6f" % n for n in nodes]
    for ext, n1, n2, section in elements:
        lines.append("ELEMENT %d %d %d %d %d" %
                     (ext, n1, n2, section, local_axis_reference(coords[n1], coords[n2])))
    lines += ["SECTION %d %.6f %.6f %.6f" % (n, dy - 2.0 * t, dy, t) for n, dy, t in SECTIONS]
    lines += ["UNIVEC %d %.6f %.6f %.6f" % (n, v[0], v[1], v[2]) for n, v in UNIVEC]
    return lines


def write(path, lines):
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def main():
    parser = argparse.ArgumentParser(description="Writes T1.FEM and MODEL.TAB of the example jacket.")
    parser.add_argument("folder", nargs="?", default=os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--field", type=int, default=1, metavar="K",
                        help="write a field of K x K jackets (default 1: the jacket itself)")
    args = parser.parse_args()
    if args.field < 1:
        parser.error("--field must be at least 1")
    nodes, elements, coords = field(args.field)
    write(os.path.join(args.folder, "T1.FEM"), model_lines(nodes, elements, coords, args.field))
    write(os.path.join(args.folder, "MODEL.TAB"), table_lines(nodes, elements, coords))


if __name__ == "__main__":
    main()
