"""Writes the done button's looks: assets/art/board1c.png (pressed) and
assets/art/shared/done_up.png (released), plus STYLE.txt for the board panels.
Run from the repository root: /usr/bin/python3 tools/art/done_button.py"""
from artlib import *
from widgets import done_button

STYLE = """Board panel style (board palette: preset 1 with 6..8 mauve greys, 9 skin)
- Panel: 1 px black (0) outline; raised 2 px bevel: 15 then 14 on top/left,
  10 then 11 on bottom/right (outer pixel first); panel face 12.
- Title bar inside the panel: fill 4, top rows 2 then 3, bottom row 5;
  lettering white 15 with a 1 px shadow in 0 (down-right).  Unifont glyphs.
- Wells (face area, option windows): sunken 1 px bevel 10 top/left, 15
  bottom/right, then a 1 px 0 rim; contents inside.
- Small buttons: 0 outline, raised 15,14 / 10,11 bevel, face 13, glyphs 5;
  pressed: 10 top/left, 14 bottom/right, face 12, glyph moved +1,+1.
- Done button 65 x 16 (done_up.png = released, board1c.png = pressed):
  paste done_up.png with its top-left at screen (402,279) on boards 2..5,
  i.e. panel-relative (234,96) in a panel put at (168,183).  On board 1 it
  sits at (350,307); the hit box is 2 px inside on each side.
- Background tile BACK uses 6,7,8 only; keep 6..8 for the backdrop.
"""

if __name__ == "__main__":
    up = done_button(False)
    dn = done_button(True)
    save(up, "shared/done_up.png")
    save(dn, "board1c.png")
    with open(os.path.join(ART, "shared", "STYLE.txt"), "w") as f:
        f.write(STYLE)
    preview(up, "done_up", scale=4)
    preview(dn, "done_dn", scale=4)
