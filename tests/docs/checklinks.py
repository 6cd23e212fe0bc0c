#!/usr/bin/env python3
"""Checks the relative links and images of the project's Markdown pages.

    checklinks.py ROOT

reads ROOT/README.md and every .md under ROOT/docs, and reports each link
or image whose file does not exist, and each #anchor that names no heading
of its page, as GitHub makes a heading's anchor. Links to other sites are
not followed: they cannot be checked offline. Exits 1 if any is broken.
"""

import pathlib
import re
import sys
import urllib.parse

# [text](target "title") and ![alt](target); the text may hold one level
# of brackets (an image inside a link).
INLINE = re.compile(r"!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*<?([^)\s>]*)>?(?:\s+[\"'(][^)]*)?\)")
REFERENCE = re.compile(r"^ {0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+.*)?$")
HTML = re.compile(r"<(?:img|a|source)\b[^>]*?\b(?:src|href)\s*=\s*[\"']([^\"']*)[\"']", re.I)
HEADING = re.compile(r"^ {0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
SCHEME = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")


def prose_lines(text):
    """The lines that are not code, with their numbers: fenced blocks and
    indented blocks (four spaces after a blank line) are left out."""
    fence = None
    previous_blank = True
    in_code = False
    for number, line in enumerate(text.split("\n"), 1):
        opening = FENCE.match(line)
        if fence is not None:
            if opening and opening.group(1)[0] == fence[0] and len(opening.group(1)) >= len(fence):
                fence = None
            continue
        if opening:
            fence = opening.group(1)
            continue
        blank = not line.strip()
        indented = line.startswith("    ") or line.startswith("\t")
        in_code = indented and not blank and (previous_blank or in_code)
        previous_blank = blank
        if not in_code:
            yield number, line


def heading_text(markdown):
    """A heading as GitHub renders it to text: code, emphasis and links
    unwrapped."""
    text = CODE_SPAN.sub(lambda m: m.group(2), markdown)
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"<[^>]+>", "", text)
    return re.sub(r"(\*\*|__|\*|_)(.+?)\1", r"\2", text)


def slug(text):
    """GitHub's anchor of a heading: lower case, punctuation dropped,
    spaces made hyphens (letters, digits, '-' and '_' stay)."""
    return re.sub(r"[^\w\- ]", "", text.strip().lower()).replace(" ", "-")


def anchors(path):
    """The anchors of a page's headings, a repeated one numbered -1, -2…"""
    seen = {}
    result = set()
    for _, line in prose_lines(path.read_text(encoding="utf-8")):
        match = HEADING.match(line)
        if not match:
            continue
        base = slug(heading_text(match.group(2)))
        count = seen.get(base, 0)
        seen[base] = count + 1
        result.add(base if count == 0 else f"{base}-{count}")
    return result


def targets(path):
    """Every link and image target of a page, with its line number."""
    for number, line in prose_lines(path.read_text(encoding="utf-8")):
        reference = REFERENCE.match(line)
        if reference:
            yield number, reference.group(1)
            continue
        line = CODE_SPAN.sub("", line)
        for pattern in (INLINE, HTML):
            for match in pattern.finditer(line):
                yield number, match.group(1)


def problems(root):
    root = pathlib.Path(root)
    pages = [root / "README.md"] + sorted((root / "docs").rglob("*.md"))
    known = {}
    for page in pages:
        if not page.is_file():
            yield f"{page}: missing"
            continue
        for number, target in targets(page):
            if not target or SCHEME.match(target) or target.startswith("//"):
                continue
            where = f"{page.relative_to(root)}:{number}"
            part, _, anchor = target.partition("#")
            path = (page.parent / urllib.parse.unquote(part)).resolve() if part else page
            if not path.exists():
                yield f"{where}: {target}: no such file"
                continue
            if anchor and path.suffix == ".md":
                if path not in known:
                    known[path] = anchors(path)
                if urllib.parse.unquote(anchor) not in known[path]:
                    yield f"{where}: {target}: no heading makes #{anchor}"


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    found = list(problems(argv[1]))
    for problem in found:
        print(problem)
    if found:
        print(f"{len(found)} broken link(s)")
        return 1
    print("every relative link and image points at something that exists")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
