#!/usr/bin/env python3
"""Every shipped translation is whole and matches the code's texts.

lupdate reads the code into a scratch .ts; each translations/tunaria_<language>.ts must hold exactly
its messages (a new text without a translation fails here, as does a translation of a text that is
gone), each finished, with the source's placeholders (%1.., %n), its leading and trailing blanks and
its file dialog patterns, and lrelease must report 0 unfinished for it.

usage: CheckTranslations.py LUPDATE LRELEASE SOURCE_ROOT SCRATCH LANGUAGES FOLDERS -- LUPDATE_OPTIONS...
"""
import re
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

# Forms of a counted text per language (Qt's numerus rules for each).
NUMERUS_FORMS = {"de": 2, "fr": 2, "es": 2, "ru": 3, "ja": 1}


def messages(ts_file):
    """(context, source) -> (numerus, [translations], unfinished) of a .ts file."""
    found = {}
    for context in ET.parse(ts_file).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            if message.get("numerus") == "yes":
                texts = [form.text or "" for form in translation.iter("numerusform")]
            else:
                texts = [translation.text or ""]
            kind = translation.get("type")
            found[(name, message.findtext("source"))] = (message.get("numerus") == "yes", texts, kind)
    return found


def placeholders(text):
    return sorted(set(re.findall(r"%(?:[1-9]|n)", text)))


def patterns(text):
    """The file dialog patterns of a filter text: what follows each '|' and what is in brackets."""
    if "|" in text:
        return text.split("|")[1::2]
    return re.findall(r"\(([^)]*\*[^)]*)\)", text)


def main():
    split = sys.argv.index("--")
    lupdate, lrelease, root, scratch, languages, folders = sys.argv[1:split]
    options = sys.argv[split + 1:]
    root, scratch = Path(root), Path(scratch)
    scratch.mkdir(parents=True, exist_ok=True)
    template = scratch / "code.ts"
    template.unlink(missing_ok=True)
    subprocess.run([lupdate, *options, *folders.split(";"), "-ts", str(template)], cwd=root, check=True,
                   capture_output=True)
    code = messages(template)
    if len(code) < 100:
        sys.exit(f"lupdate found only {len(code)} texts in {folders}: its options are wrong")

    failures = []
    for language in languages.split(";"):
        ts_file = root / "translations" / f"tunaria_{language}.ts"
        shipped = messages(ts_file)
        for key in sorted(code.keys() - shipped.keys()):
            failures.append(f"{language}: no translation of {key[0]} \"{key[1]}\"")
        for key in sorted(shipped.keys() - code.keys()):
            failures.append(f"{language}: translates {key[0]} \"{key[1]}\", which the code no longer has")
        for key in sorted(code.keys() & shipped.keys()):
            context, source = key
            numerus, texts, kind = shipped[key]
            where = f"{language}: {context} \"{source}\""
            if kind is not None:
                failures.append(f"{where} is {kind}")
            if numerus != code[key][0]:
                failures.append(f"{where}: counted in one and not the other")
            if numerus and len(texts) != NUMERUS_FORMS[language]:
                failures.append(f"{where}: {len(texts)} forms, the language has {NUMERUS_FORMS[language]}")
            for text in texts:
                if not text.strip():
                    failures.append(f"{where}: empty")
                    continue
                if placeholders(text) != placeholders(source):
                    failures.append(f"{where}: \"{text}\" has {placeholders(text)}, not {placeholders(source)}")
                if source[:1] == " " and text[:1] != " " or source[-1:] == " " and text[-1:] != " ":
                    failures.append(f"{where}: \"{text}\" drops the blanks the text is joined by")
                if patterns(text) != patterns(source):
                    failures.append(f"{where}: \"{text}\" changes the file patterns")
        release = subprocess.run([lrelease, str(ts_file), "-qm", str(scratch / f"{language}.qm")],
                                 capture_output=True, text=True)
        report = release.stdout + release.stderr
        if release.returncode != 0 or not re.search(r"\b0 unfinished\b", report):
            failures.append(f"{language}: lrelease says: {report.strip()}")
        else:
            print(f"{language}: {report.strip()}")
    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
