"""Writes one page of a shape that once took the square of its size (hostile-pages.sh):
SHAPE `siblings` (N mail anchors, one a line), `nested` (N nested <div> around a mail link),
`attributes` (N attributes on one mail anchor), `formatting` (N times <a href=mailto:...><b>x</a>)."""
import sys

path, shape, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
if shape == "siblings":
    body = "".join(f'<a href="mailto:p{i}@example.org">P {i}</a>\n' for i in range(n))
elif shape == "nested":
    body = "<div>" * n + '<a href="mailto:me@example.org">me</a>' + "</div>" * n + "\n"
elif shape == "attributes":
    body = '<a href="mailto:me@example.org"' + "".join(f" d{i}=x" for i in range(n)) + ">me</a>\n"
elif shape == "formatting":
    body = "".join(f"<a href=mailto:p{i}@example.org><b>x</a>\n" for i in range(n))
else:
    sys.exit(f"unknown shape {shape}")
with open(path, "w") as out:
    out.write("<!DOCTYPE html><html><head><title>Shape</title></head><body>\n" + body + "</body></html>\n")
