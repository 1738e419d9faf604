"""Audits a DXF file with ezdxf and prints what it finds, for the tests to compare.

usage: ezdxf_report.py FILE entities|tables|flat
  entities  the entities of the model space
  tables    the layers with their colours, and the blocks with their sizes
  flat      the box of each polyline below the model space, all inserts resolved, in nanometres and sorted
"""
import sys

import ezdxf
import ezdxf.audit


def text(value):
    if isinstance(value, (int, float)):
        return f"{round(value, 6) + 0:g}"
    return value if isinstance(value, str) else ",".join(text(part) for part in tuple(value)[:2])


FIELDS = {
    "CIRCLE": "center radius",
    "ELLIPSE": "center major_axis ratio end_param",
    "ARC": "center radius start_angle end_angle",
    "TEXT": "text align_point height rotation halign valign style",
    "INSERT": "name insert rotation xscale yscale column_count row_count column_spacing row_spacing",
}


def values(entity):
    if entity.dxftype() == "LWPOLYLINE":
        return ["closed" if entity.closed else "open", *entity.get_points("xy")]
    return [getattr(entity.dxf, field) for field in FIELDS[entity.dxftype()].split()]


def boxes(layout, matrices=()):
    for entity in layout:
        if entity.dxftype() == "INSERT":
            for element in entity.multi_insert() if entity.mcount > 1 else [entity]:
                yield from boxes(entity.block(), (element.matrix44(), *matrices))
        elif entity.dxftype() == "LWPOLYLINE":
            points = list(entity.vertices_in_wcs())
            for matrix in matrices:
                points = list(matrix.transform_vertices(points))
            xs, ys = ([round(point[axis] * 1000) for point in points] for axis in (0, 1))
            yield min(xs), min(ys), max(xs), max(ys)


document = ezdxf.readfile(sys.argv[1])
audit = document.audit()
for finding in audit.errors + audit.fixes:
    # dxflib gives the standard objects of its OBJECTS section no owner, which readers fill in.
    if finding.code != ezdxf.audit.AuditError.INVALID_OWNER_HANDLE or "Fixed" not in finding.message:
        print(finding.message, file=sys.stderr)
if sys.argv[2] == "entities":
    for entity in document.modelspace():
        print(entity.dxf.layer, entity.dxftype(), *map(text, values(entity)))
elif sys.argv[2] == "tables":
    print(*(f"{layer.dxf.name}:{layer.color}" for layer in document.layers if layer.dxf.name != "Defpoints"))
    print(*(f"{block.name}:{len(block)}" for block in document.blocks if not block.name.startswith("*")))
else:
    for box in sorted(boxes(document.modelspace())):
        print(*box)
