#!/usr/bin/python3
"""Prints what mutagen reads from each MP3 file named, one line per file in the form of
`tunaria-tag show` (ID3v2 texts, the ID3v1 tag's where ID3v2 lacks a field), then the APEv2 title."""
import sys

from mutagen.apev2 import APEv2, APENoHeaderError
from mutagen.id3 import ID3, ID3NoHeaderError, ParseID3v1


def escaped(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def joined(frame):
    return "; ".join(str(value) for value in frame.text)


def main():
    for path in sys.argv[1:]:
        try:
            tags = ID3(path, translate=False)
        except ID3NoHeaderError:
            tags = None
        with open(path, "rb") as f:
            f.seek(0, 2)
            size = f.tell()
            f.seek(max(0, size - 128))
            tail = f.read(128)
        v1 = ParseID3v1(tail) if tail[:3] == b"TAG" else None
        fields = {}

        def take(key, *ids):
            for source in (tags, v1):
                if not source:
                    continue
                for frame_id in ids:
                    if frame_id in source and joined(source[frame_id]):
                        fields[key] = joined(source[frame_id])
                        return
            fields[key] = ""

        take("title", "TIT2")
        take("artist", "TPE1")
        take("album", "TALB")
        take("albumartist", "TPE2")
        take("year", "TDRC", "TYER")
        take("track", "TRCK")
        take("disc", "TPOS")
        fields["genre"] = ""
        for source in (tags, v1):
            if source and "TCON" in source and source["TCON"].genres:
                fields["genre"] = "; ".join(source["TCON"].genres)
                break
        fields["comment"] = ""
        for source in (tags, v1):
            if not source:
                continue
            if isinstance(source, dict):  # ID3v1: its one comment
                plain = [source["COMM"]] if "COMM" in source else []
            else:
                plain = [c for c in source.getall("COMM") if c.desc == ""]
            if plain and joined(plain[0]):
                fields["comment"] = joined(plain[0])
                break
        pictures = tags.getall("APIC") if tags else []
        front = [p for p in pictures if p.type == 3] or pictures
        picture = "%s %d" % (front[0].mime, len(front[0].data)) if front else ""
        version = "2.%d" % tags.version[1] if tags else ""
        try:
            ape = str(APEv2(path).get("Title", ""))
        except APENoHeaderError:
            ape = ""
        keys = ["title", "artist", "album", "albumartist", "year", "track", "disc", "genre", "comment"]
        line = [escaped(path)] + ["%s=%s" % (k, escaped(fields[k])) for k in keys]
        line += ["picture=" + picture, "id3v2=" + version, "id3v1=" + ("yes" if v1 else "no"), "ape=" + ape]
        print("\t".join(line))


main()
