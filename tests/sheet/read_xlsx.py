#!/usr/bin/env python3
"""Prints what an independent reader finds in an .xlsx file, one fact a line:

    cell A3 "=A1+A2"        what the cell holds (a formula as written)
    value A3 5              the value kept for it (what a reader that does not calculate shows)
    merge C3:D4
    fill B1 FFFF0000        a solid background
    font B1 DejaVu Sans|14.0|bold|italic|single|strike|FF0000FF
    align C3 center|center  horizontal and vertical alignment

    read_xlsx.py FILE
"""
import json
import sys

import openpyxl


def font_text(font):
    parts = [font.name or "", str(font.sz or "")]
    parts += ["bold"] if font.b else []
    parts += ["italic"] if font.i else []
    parts += [font.u] if font.u else []
    parts += ["strike"] if font.strike else []
    color = font.color.rgb if font.color is not None and isinstance(font.color.rgb, str) else ""
    return "|".join(parts + [color])


def main():
    formulas = openpyxl.load_workbook(sys.argv[1], data_only=False)
    values = openpyxl.load_workbook(sys.argv[1], data_only=True)
    if len(formulas.worksheets) != 1:
        sys.exit("%d worksheets" % len(formulas.worksheets))
    sheet = formulas.worksheets[0]
    kept = values.worksheets[0]
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is not None:
                print("cell", cell.coordinate, json.dumps(cell.value, ensure_ascii=False))
                print("value", cell.coordinate, json.dumps(kept[cell.coordinate].value, ensure_ascii=False))
            if cell.fill is not None and cell.fill.fill_type == "solid":
                print("fill", cell.coordinate, cell.fill.fgColor.rgb)
            if cell.has_style:
                print("font", cell.coordinate, font_text(cell.font))
                print("align", cell.coordinate, "%s|%s" % (cell.alignment.horizontal, cell.alignment.vertical))
    for merged in sheet.merged_cells.ranges:
        print("merge", merged.coord)


if __name__ == "__main__":
    main()
