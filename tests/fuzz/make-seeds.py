#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora under tests/fuzz/corpus/<fuzzer>/.

Every seed is a small real input of its kind, written here by hand: M3U and PLS files in the styles
other players write, registry files, alarm texts, ID3v2 tags, MP3 files (frames encoded by lame when
it is there, else frames of silence made here), track caches, and conversations on the desktop wire
as fuzz_wire reads them. Run it again after changing a format; the corpora are kept in the repository.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def write(fuzzer, name, data):
    folder = os.path.join(CORPUS, fuzzer)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# ---- M3U ----------------------------------------------------------------------------------------

def m3u_seeds():
    crlf = "\r\n"
    write("fuzz_m3u", "plain-crlf.m3u",
          crlf.join(["/home/ann/Music/01 - Intro.mp3", "/home/ann/Music/02 - Song.mp3", ""]))
    write("fuzz_m3u", "extended.m3u",
          "#EXTM3U\n#EXTINF:215,Nobody - First Song\nAlbum/01 First Song.mp3\n"
          "#EXTINF:-1,Radio\nhttp://radio.example/stream\n#EXTINF:180,Second\n../other/second.mp3\n")
    write("fuzz_m3u", "windows-paths.m3u",
          "#EXTM3U\r\n#EXTINF:201,A & B - \"Quoted\"\r\nC:\\Music\\A & B\\quoted.mp3\r\n"
          "\\\\server\\share\\song.mp3\r\nMusic\\relative.mp3\r\n")
    write("fuzz_m3u", "bom-header.m3u8",
          b"\xef\xbb\xbf#EXTM3U\n#PLAYLIST:Mixed\n#EXTENC:UTF-8\n\n# a comment\n"
          b"#EXTINF:95,\xc3\x89t\xc3\xa9 - Caf\xc3\xa9\nfile:///home/ann/Music/caf%C3%A9.mp3\n"
          b"file://localhost/home/ann/x%20y.mp3\n\n#EXTALB:Kept\n")
    write("fuzz_m3u", "lone-cr-no-final-end.m3u", "one.mp3\rtwo.mp3\r\n#EXTINF:3,t\rthree.mp3")
    write("fuzz_m3u", "latin1.m3u", b"#EXTINF:60,Ren\xe9e\n/m\xfasica/ren\xe9e.mp3\n")


# ---- PLS ----------------------------------------------------------------------------------------

def pls_seeds():
    write("fuzz_pls", "classic.pls",
          "[playlist]\r\nFile1=C:\\Music\\one.mp3\r\nTitle1=One\r\nLength1=201\r\n"
          "File2=http://radio.example:8000/\r\nTitle2=Radio\r\nLength2=-1\r\n"
          "NumberOfEntries=2\r\nVersion=2\r\n")
    write("fuzz_pls", "lowercase-keys.pls",
          "[playlist]\nnumberofentries=3\nfile1=/music/a.mp3\nfile3=/music/c.mp3\n"
          "title1=A\nfile2=relative/b.mp3\nversion=2\n")
    write("fuzz_pls", "count-first-gaps.pls",
          "NumberOfEntries=5\n[playlist]\nFile1=a.mp3\nFile02=leading zero.mp3\nFile4=d.mp3\n"
          "File4=again.mp3\nFile5=\n")
    write("fuzz_pls", "spaces-bom.pls",
          b"\xef\xbb\xbf[playlist]\r\nFile1 = spaced.mp3\r\nFile1=file:///a%20b.mp3\r\nNumberOfEntries=1\r\n")


# ---- Registry -----------------------------------------------------------------------------------

def registry_seeds():
    write("fuzz_registry", "settings.reg",
          "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tunaria]\r\n"
          "\"WinPlay3\"=\"/usr/local/bin/winplay3\"\r\n\"Left\"=dword:0000000d\r\n"
          "\"Repeat\"=dword:00000000\r\n\"LastPlaylist\"=\"/home/ann/Music/\\\"best\\\".m3u\"\r\n\r\n"
          "[HKEY_CURRENT_USER\\Software\\Tunaria\\Alarms]\r\n"
          "\"Alarm 1\"=\"07/30/0/-1/0//home/ann/Music/wake up.mp3\"\r\n")
    write("fuzz_registry", "kinds.reg",
          "REGEDIT4\n\n; every kind of value\n[HKEY_CURRENT_USER\\Software\\Kinds]\n"
          "@=\"default\"\n\"Path\"=str(2):\"$HOME/music\"\n\"Blob\"=hex:01,ff,00\n"
          "\"Multi\"=hex(7):61,00,62,00,00\n\"Short\"=hex(4):01,02\n"
          "\"Escapes\"=\"tab\\there\\nline\\x01\\\\\"\n\n[HKEY_CURRENT_USER\\Software\\Kinds\\Empty]\n")
    write("fuzz_registry", "empty.reg", "REGEDIT4\n")
    write("fuzz_registry", "bad-line.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\X]\n\"A\"=dword:zz\n")


# ---- Alarms -------------------------------------------------------------------------------------

def alarm_seeds():
    for name, text in [("daily.txt", "07/30/0/-1/0//home/ann/Music/wake up.mp3"),
                       ("weekly.txt", "11/05/1/3/1//home/ann/Lists/evening.m3u"),
                       ("sunday-noon.txt", "12/00/1/0/1/relative name.mp3"),
                       ("no-file.txt", "01/59/0/6/0/")]:
        write("fuzz_alarm", name, text)


# ---- ID3v2 and MP3 ------------------------------------------------------------------------------

def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def frame23(fid, body):
    return fid.encode() + struct.pack(">I", len(body)) + b"\0\0" + body


def frame24(fid, body):
    return fid.encode() + syncsafe(len(body)) + b"\0\0" + body


def frame22(fid, body):
    return fid.encode() + struct.pack(">I", len(body))[1:] + body


def tag(version, frames, flags=0, padding=16):
    body = b"".join(frames) + b"\0" * padding
    return b"ID3" + bytes([version, 0, flags]) + syncsafe(len(body)) + body


def id3v2_tags():
    utf16 = lambda s: b"\x01\xff\xfe" + s.encode("utf-16-le")
    return {
        "v23-latin1.id3": tag(3, [frame23("TIT2", b"\0First Song"), frame23("TPE1", b"\0Nobody"),
                                  frame23("TALB", b"\0Album"), frame23("TYER", b"\x001999"),
                                  frame23("TCON", b"\0(17)Rock"),
                                  frame23("COMM", b"\0eng\0A comment")]),
        "v23-utf16.id3": tag(3, [frame23("TIT2", utf16("Caf\u00e9")), frame23("TPE1", utf16("\u00c9t\u00e9")),
                                 frame23("TCON", b"\x00Jazz")]),
        "v24-utf8.id3": tag(4, [frame24("TIT2", b"\x03Stra\xc3\x9fe"), frame24("TDRC", b"\x032004-05-01"),
                                frame24("TPE1", b"\x03One\x00Two"), frame24("COMM", b"\x03eng\x00\x00note")]),
        "v22.id3": tag(2, [frame22("TT2", b"\0Old"), frame22("TP1", b"\0Tagger"), frame22("TCO", b"\0(8)")]),
        "v23-unsync.id3": tag(3, [frame23("TIT2", b"\0\xff\x00\xe0 sync")], flags=0x80),
    }


def tagedit_seeds():
    # fuzz_tagedit: a choice byte (version: 2 + choice % 3; flags: choice & 0xC0), a field-and-value
    # byte (field + 9 * value), then the frames of a tag without its header.
    edits = [2 * 9 + 0, 1 * 9 + 8, 4 * 9 + 4, 3 * 9 + 5, 0 * 9 + 7]
    for number, (name, data) in enumerate(sorted(id3v2_tags().items())):
        version, flags = data[3], data[5]
        choice = next(c for c in range(256) if c % 3 == version - 2 and c & 0xC0 == flags)
        write("fuzz_tagedit", name.replace(".id3", ".edit"), bytes([choice, edits[number % len(edits)]]) + data[10:])


def id3v1(title, artist, album, year, comment, genre, track=None):
    def field(text, n):
        return text.encode("latin-1")[:n].ljust(n, b"\0")
    c = field(comment, 30)
    if track is not None:
        c = c[:28] + b"\0" + bytes([track])
    return b"TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4) + c + bytes([genre])


def silence_frames(header, frame_bytes, count):
    return b"".join(header + b"\0" * (frame_bytes - 4) for _ in range(count))


def encoded(rate, bitrate, seconds=0.15, extra=()):
    """A real MP3 of silence from lame, or None without lame."""
    if shutil.which("lame") is None:
        return None
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "in.wav")
        out = os.path.join(folder, "out.mp3")
        with wave.open(source, "wb") as f:
            f.setnchannels(1)
            f.setsampwidth(2)
            f.setframerate(rate)
            f.writeframes(b"\0\0" * int(rate * seconds))
        subprocess.run(["lame", "--quiet", "-b", str(bitrate), *extra, source, out], check=True)
        with open(out, "rb") as f:
            return f.read()


def mp3_seeds():
    v1 = id3v1("Song", "Artist", "Album", "2001", "comment", 17, track=5)
    mpeg1 = encoded(44100, 128) or silence_frames(b"\xff\xfb\x90\x64", 417, 6)
    mpeg2 = encoded(22050, 32) or silence_frames(b"\xff\xf3\x48\xc4", 104, 6)
    vbr = encoded(32000, 64, extra=["-V", "5"]) or silence_frames(b"\xff\xfb\x58\xc4", 144, 6)
    write("fuzz_trackinfo", "mpeg1-id3v1.mp3", mpeg1 + v1)
    write("fuzz_trackinfo", "mpeg2-plain.mp3", mpeg2)
    write("fuzz_trackinfo", "vbr-xing.mp3", vbr)
    write("fuzz_trackinfo", "id3v2-then-frames.mp3", id3v2_tags()["v23-latin1.id3"] + mpeg2[:600])
    write("fuzz_trackinfo", "layer2.mp2", silence_frames(b"\xff\xfd\x94\x00", 522, 4))
    write("fuzz_trackinfo", "tag-only.mp3", v1)
    for name, data in id3v2_tags().items():
        write("fuzz_id3v2", name, data)
    write("fuzz_id3v2", "tag-and-frames.mp3", id3v2_tags()["v24-utf8.id3"] + mpeg2[:300])


# ---- The track cache ----------------------------------------------------------------------------

def fnv1a(data):
    h = 0xcbf29ce484222325
    for b in data:
        h ^= b
        h = (h * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return h


def cache_entry(path, result, bitrate, seconds, size, genre, texts, codepage=0):
    path = path.encode()
    out = struct.pack("<H", len(path)) + path
    out += struct.pack("<QQQQQ", 2049, 131000 + len(path), size, 1_700_000_000_000_000_000,
                       1_700_000_000_500_000_000)
    out += bytes([codepage, result & 0xFF]) + struct.pack("<iiii", bitrate, seconds, size, genre)
    texts = [t.encode() for t in texts]
    out += bytes(len(t) for t in texts) + b"".join(texts)
    return out


def cache_seeds():
    entries = [
        cache_entry("/home/ann/Music/one.mp3", 1, 128, 215, 3441234, 17,
                    ["3:35", "First Song", "Nobody", "Album", "1999", "comment", "Rock"]),
        cache_entry("/home/ann/Music/caf\u00e9.mp3", 2, 192, 61, 1464000, -1,
                    ["1:01", "Caf\u00e9", "", "", "", "", ""], codepage=3),
        cache_entry("/home/ann/Music/broken.mp3", 0, 0, 0, 0, -1, ["0:00", "", "", "", "", "", ""]),
    ]
    payload = b"".join(entries)
    header = b"TUNTRACK" + struct.pack("<IIQQ", 1, len(entries), len(payload), fnv1a(payload))
    write("fuzz_trackcache", "three-entries.cache", header + payload)
    write("fuzz_trackcache", "empty.cache", b"TUNTRACK" + struct.pack("<IIQQ", 1, 0, 0, fnv1a(b"")))
    # An odd first byte asks the fuzzer to put a header of its own before the entries.
    write("fuzz_trackcache", "entries-behind-header.bin", b"\x01\x02" + entries[0] + entries[1])
    write("fuzz_trackcache", "one-entry-behind-header.bin", b"\x01\x01" + entries[1])


# ---- The desktop wire ---------------------------------------------------------------------------

class Provider:
    """Builds the bytes that FuzzedDataProvider hands back as the values given: numbers are taken
    from the end of the input, most significant byte first, byte strings from its front."""

    def __init__(self):
        self.front = bytearray()
        self.back = bytearray()  # in the order they are consumed

    def range(self, low, high, value, width=8):
        span = high - low
        offset = value - low
        assert 0 <= offset <= span
        count = 0
        while count < width and (span >> (8 * count)) > 0:
            count += 1
        for i in reversed(range(count)):
            self.back.append((offset >> (8 * i)) & 0xFF)

    def boolean(self, value):
        self.range(0, 255, 1 if value else 0, 1)

    def integral(self, bits, value, signed=False):
        low = -(1 << (bits - 1)) if signed else 0
        high = low + (1 << bits) - 1
        self.range(low, high, value, bits // 8)

    def text(self, data):
        self.front += data

    def bytes(self):
        return bytes(self.front) + bytes(reversed(self.back))


# The constants fuzz_wire uses (platform/Wire.h, platform/Messages.h).
OPS = {"Post": 1, "Send": 2, "FindWindow": 3, "DlgItem": 4, "WindowInfo": 5, "Show": 6, "SetPos": 7,
       "Foreground": 8, "GetText": 9, "HookInstall": 10, "HookRemove": 11, "VolumeChanged": 12}
MESSAGES = ["WM_COPYDATA", "WM_CLOSE", "WM_QUIT", "WM_DESTROY", "WM_USER", "WM_USER+1", "0"]
HANDLES = {"window": 0, "child": 1, "none": 2, "stale": 3, "foreign": 4}
MAX_TEXT = 4096


def request(p, op, message, handle, text1=b"", text2=b"", wparam=0, lparam=0, no_reply=False,
            serial=0, args=(0, 0, 0, 0, 0, 0)):
    p.range(0, 13, OPS[op])
    if message in MESSAGES:
        p.boolean(True)
        p.range(0, 6, MESSAGES.index(message))
    else:
        p.boolean(False)
        p.integral(32, message)
    p.integral(64, 0)  # the made-up handle of the table
    p.range(0, 5, HANDLES[handle])
    p.integral(64, wparam)
    p.integral(64, lparam, signed=True)
    p.range(0, 3, 1 if no_reply else 0)
    p.integral(32, serial)
    for arg in args:
        p.range(-2, 64, arg)
    p.range(0, MAX_TEXT + 16, len(text1))
    p.text(text1)
    p.range(0, 64, len(text2))
    p.text(text2)
    p.boolean(False)  # lengths as they are
    p.boolean(False)  # the magic as it is


def conversation(steps):
    """steps: (action, connection, argument, new): action "raw" (bytes), "request" (the fields of
    request()), "serve", "pump" or "gone", on the connection of that index; new opens another
    connection first (the fuzzer opens the first one by itself, and at most four)."""
    p = Provider()
    connections = 0
    for action, target, argument, new in steps:
        if connections == 0:
            connections = 1
        elif connections < 4:
            p.range(0, 15, 0 if new else 1)
            if new:
                connections += 1
        p.range(0, connections - 1, target)
        if action == "raw":
            p.range(0, 6, 0)
            p.range(0, 16384 + 64, len(argument))
            p.text(argument)
        elif action == "request":
            p.range(0, 6, 1)
            request(p, **argument)
        else:
            p.range(0, 6, {"serve": 3, "pump": 4, "gone": 6}[action])
    return p.bytes()


def wire_seeds():
    post = {"op": "Post", "message": "WM_USER", "handle": "window", "wparam": 7, "lparam": 42}
    copy = {"op": "Send", "message": "WM_COPYDATA", "handle": "window", "text1": b"/home/ann/a.mp3\0",
            "args": (1, 0, 0, 0, 0, 0)}

    def on(action, target=0, argument=None, new=False):
        return (action, target, argument, new)

    seeds = {
        "post-serve-pump": [on("request", 0, post), on("serve"), on("pump")],
        "send-copydata": [on("request", 0, copy), on("serve"), on("pump")],
        "send-then-gone": [on("request", 0, dict(copy, message="WM_USER+1", text1=b"")), on("serve"),
                           on("gone"), on("pump")],
        "find-window": [on("request", 0, {"op": "FindWindow", "message": "0", "handle": "none",
                                          "text1": b"FuzzTarget", "text2": b"Target",
                                          "args": (3, 0, 0, 0, 0, 0)}), on("serve")],
        "child-and-text": [on("request", 0, {"op": "DlgItem", "message": "0", "handle": "window",
                                             "args": (7, 0, 0, 0, 0, 0)}),
                           on("request", 0, {"op": "GetText", "message": "0", "handle": "child"}),
                           on("request", 0, {"op": "WindowInfo", "message": "0", "handle": "child"}),
                           on("serve"), on("serve"), on("serve")],
        "hooks": [on("request", 0, {"op": "HookInstall", "message": "0", "handle": "none",
                                    "text2": b"GetMsgProc", "args": (1, 0, 0, 0, 0, 0)}),
                  on("request", 0, {"op": "HookRemove", "message": "0", "handle": "stale"}),
                  on("serve"), on("serve")],
        "garbage-ends-connection": [on("raw", 0, b"Tun1 but no request"), on("serve"),
                                    on("request", 0, post), on("serve")],
        "two-connections": [on("request", 0, post), on("request", 1, dict(copy, handle="child"), True),
                            on("serve", 0), on("serve", 1), on("pump", 0), on("gone", 1)],
        "post-copydata-refused": [on("request", 0, dict(post, message="WM_COPYDATA", no_reply=True)),
                                  on("serve"), on("pump")],
    }
    for name, steps in seeds.items():
        write("fuzz_wire", name, conversation(steps))


def main():
    if os.path.isdir(CORPUS):
        shutil.rmtree(CORPUS)
    m3u_seeds()
    pls_seeds()
    registry_seeds()
    alarm_seeds()
    mp3_seeds()
    tagedit_seeds()
    cache_seeds()
    wire_seeds()
    return 0


if __name__ == "__main__":
    sys.exit(main())
