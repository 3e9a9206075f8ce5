#!/usr/bin/env python3
"""Writes the starting corpora of the fuzz targets: one folder per target under OUT_DIR.

The seeds hold the hostile shapes the programs met once (nested tables, 100,000 items, bodies at
the size caps, icon names chosen by a server, archives that unpack to far more than they weigh),
so that every fuzzing run starts from them. Some are megabytes large, hence made, not stored.

    fuzz/make_corpus.py build-fuzz/corpus
    build-fuzz/fuzz/fuzz_rss_feed build-fuzz/corpus/fuzz_rss_feed -max_total_time=300
"""
import io
import os
import struct
import sys
import zipfile
import zlib

FEED_CAP = 8 << 20       # the feeds' body cap
WEATHER_CAP = 1 << 20    # the weather answers' cap
LANGUAGE_CAP = 4 << 20   # what is read of a language file
SYMBOL_CAP = 256 << 10   # a weather symbol file


def png(width, height):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + b"\x20\x80\xe0\xff" * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def feed(items, channel_extra=b""):
    return (b'<?xml version="1.0"?><rss version="2.0"><channel><title>T</title><link>http://l/</link>'
            b"<description>D</description>" + channel_extra + items + b"</channel></rss>")


def nested_tables(depth):
    return b"<table><tr><td>" * depth + b"x" + b"</td></tr></table>" * depth


def escaped_tables(depth):
    return b"&lt;table&gt;&lt;tr&gt;&lt;td&gt;" * depth


def zip_of(entries):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            z.writestr(name, data)
    return out.getvalue()


def weather_line(icon, desc=b"Sunny"):
    return b"1:15 PM,18,113," + icon + b"," + desc + b",9,15,250,WSW,0.0,55,10,1016,0\n"


def corpora():
    day = b"2013-03-20,20,68,10,50,8,13,200,SSW,119,http://i/wsymbol_0002_cloudy.png,Cloudy,0.4\n"
    sun = png(4, 4)
    yield "fuzz_rss_feed", {
        "small": feed(b"<item><title>a</title><link>http://l/1</link></item>"),
        "items_100000": feed(b"<item><title>t</title></item>" * 100000),
        "nested_tables": feed(b"<item><title>t</title>" + nested_tables(100000) + b"</item>"),
        "escaped_tables": feed(b"<item><description>" + escaped_tables(100000) + b"</description></item>"),
        "markup_at_cap": (b"<a>" * (FEED_CAP // 3 + 1))[:FEED_CAP],
    }
    yield "fuzz_html_to_text", {
        "nested_tables": nested_tables(100000),
        "escaped_tables": escaped_tables(100000),
    }
    yield "fuzz_weather_answer", {
        # The first byte picks the parser: even the weather, odd the location search.
        "weather": b"\0#c\n" + weather_line(b"http://i/wsymbol_0001_sunny.png") + day * 5,
        "icon_bashrc": b"\0" + weather_line(b"http://i/.bashrc") + day,
        "icon_language_file": b"\0" + weather_line(b"http://i/Zentrix.de.lng") + day,
        "icon_escape": b"\0" + weather_line(b"http://i/..%2F..%2F.bashrc") + day,
        "line_at_cap": b"\0" + weather_line(b"", b"x" * (WEATHER_CAP - 64)),
        "error_page_nested_tables": b"\0<html>" + nested_tables(20000) + b"</html>",
        "locations_100000": b"\1" + b"York\tUnited Kingdom\tYork\t53.9\t-1.0\t1\tu\n" * 100000,
    }
    yield "fuzz_update_page", {
        "nested_tables": b"<html>" + nested_tables(100000) + b"</html>",
        "body_at_cap": (b"<a>" * (FEED_CAP // 3 + 1))[:FEED_CAP],
    }
    yield "fuzz_language_file", {
        "good": b"# c\nlc_Day=Den\nTwnd_zentrix_Main.acExit.Caption=Konec\n",
        "bad_byte": b"lc_Day=Den\nlc_Year=Rok \xff\nlc_Month=Mesic\n",
        "repeated_key": b"lc_Day=Den\nlc_Day=Jiny\n",
        "over_cap": b"lc_Day=Den\n" + (b"# " + b"x" * 1000 + b"\n") * (LANGUAGE_CAP // 1000 + 2),
    }
    yield "fuzz_weather_symbol", {
        "symbol": sun,
        "cut": sun[:-12],
        "too_wide": png(513, 1),
        "over_cap": sun + b"\0" * SYMBOL_CAP,
    }
    yield "fuzz_icon_pack", {
        "pack": zip_of([("wsymbol_0001_sunny.png", sun), ("wsymbol_0002_sunny_intervals.png", png(5, 5))]),
        "hostile_names": zip_of([("Zentrix.ini", b"[x]\n"), ("Zentrix.dat", b"1=x\n"), (".bashrc", b"evil\n"),
                                 ("Zentrix.de.lng", b"lc_Day=Tag\n"), ("../escape.png", sun),
                                 ("wsymbol_0003_cloud.png", b"#!/bin/sh\n")]),
        "inflates_far": zip_of([("wsymbol_%04d_x.png" % i, b"\0" * (4 << 20)) for i in range(40)]),
    }
    yield "fuzz_sheet_csv", {
        "rows_200000": b"1;2;=A1+B1\n" * 200000,
        "fields_beyond": (b"x;" * 100 + b"\n") * 5000,
        "quotes_2000000": b'"' * 2000000,
        "open_quote_lines": b'"a\n' * 300000,
        "quote_runs_tsv": (b'""""""""x\t' * 1000 + b"\n") * 100,
        "quoted_field_6_mib": b'"' + b"x;\n" * (2 << 20) + b'"',
    }
    columns = [bytes([c]) for c in b"ABCDEFGHIJKLMNOPQRSTUVWXYZ"]
    # Every cell depends on the one below: 26 chains of 1000.
    full_sheet = b",".join(b'"%s%d":"=%s%d+1"' % (c, r, c, r + 1) for c in columns for r in range(1, 1001))
    pairs = b",".join(b'"%s%d:%s%d"' % (c, r, c, r + 1) for c in columns for r in range(1, 1000, 2))
    yield "fuzz_sheet_store", {
        "every_cell_a_formula": b'{"format":"zentrix-sheet","version":1,"cells":{' + full_sheet + b"}}",
        "merges_13000": b'{"format":"zentrix-sheet","version":1,"merges":[' + pairs + b"]}",
        "merges_then_overlap": b'{"format":"zentrix-sheet","version":1,"merges":[' + pairs + b',"A1:Z1000"]}',
        "nested_100000": b'{"format":"zentrix-sheet","version":1,"cells":' + b"[" * 100000 + b"]" * 100000 + b"}",
    }


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_corpus.py OUT_DIR")
    for target, seeds in corpora():
        folder = os.path.join(sys.argv[1], target)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
