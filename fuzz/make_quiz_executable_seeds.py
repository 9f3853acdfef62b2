#!/usr/bin/env python3
"""Writes the seeds of quiz_executable_fuzz from a real quiz executable:

    fuzz/make_quiz_executable_seeds.py QUIZ.exe fuzz/seeds/quiz_executable

The quiz is first made small: its headers and its resource section are kept
byte for byte, the sections of code and data, which no reader of resources
looks at, are left out (their raw size set to 0), so every address in the
resource tree still means what it meant. The seeds are that quiz whole, then
copies of it cut or with one field of the resource tree pointed elsewhere.
The seeds kept in the tree were made from tests/builder_fixtures/
ok_two_answers_hint_mode_3 with the line "adresse web : www.exemple.fr"
added to its header (so that the quiz carries its settings too), built by
tools/quiz-builder."""
import struct
import sys
from pathlib import Path

RESOURCE_DIRECTORY = 2


def u16(data, at):
    return struct.unpack_from("<H", data, at)[0]


def u32(data, at):
    return struct.unpack_from("<I", data, at)[0]


def put32(data, at, value):
    struct.pack_into("<I", data, at, value & 0xFFFFFFFF)


class Layout:
    """The headers' fields a resource reader uses, and the sections."""

    def __init__(self, data):
        pe = u32(data, 0x3C)
        self.section_count = u16(data, pe + 6)
        optional = pe + 24
        self.directories = optional + (96 if u16(data, optional) == 0x10B else 112)
        self.table = optional + u16(data, pe + 20)
        self.tree_address = u32(data, self.directories + 8 * RESOURCE_DIRECTORY)
        self.sections = []
        for k in range(self.section_count):
            header = self.table + 40 * k
            self.sections.append((header, u32(data, header + 12), u32(data, header + 16), u32(data, header + 20)))

    def offset(self, address):
        for _, start, raw_size, raw_offset in self.sections:
            if start <= address < start + raw_size:
                return raw_offset + address - start
        raise ValueError(f"no section holds {address:#x}")


def small_quiz(data):
    """The quiz with only its headers and its resource section."""
    layout = Layout(data)
    rsrc = next(s for s in layout.sections if s[1] <= layout.tree_address < s[1] + s[2])
    header, _, raw_size, raw_offset = rsrc
    first = min(s[3] for s in layout.sections if s[2] > 0)
    out = bytearray(data[:first])
    for section_header, _, _, _ in layout.sections:
        if section_header != header:
            put32(out, section_header + 16, 0)
            put32(out, section_header + 20, 0)
    put32(out, header + 20, len(out))
    out += data[raw_offset:raw_offset + raw_size]
    return bytes(out)


def tree(data):
    """The resource tree's places: (root, [(type entry, name entry, data entry, type, id)])."""
    layout = Layout(data)
    root = layout.offset(layout.tree_address)

    def entries(table):
        count = u16(data, root + table + 12) + u16(data, root + table + 14)
        return [root + table + 16 + 8 * k for k in range(count)]

    def name_of(entry):
        name = u32(data, entry)
        if name & 0x80000000:
            at = root + (name & 0x7FFFFFFF)
            return data[at + 2:at + 2 + 2 * u16(data, at)].decode("utf-16-le")
        return name & 0xFFFF

    found = []
    for type_entry in entries(0):
        for name_entry in entries(u32(data, type_entry + 4) & 0x7FFFFFFF):
            for language_entry in entries(u32(data, name_entry + 4) & 0x7FFFFFFF):
                data_entry = root + u32(data, language_entry + 4)
                found.append((type_entry, name_entry, data_entry, name_of(type_entry), name_of(name_entry)))
    return layout, root, found


def shared_tables(quiz, root, payload, count):
    """The quiz with its tree written over by one of `count` types, each the
    same table of `count` names, each the same table of `count` languages,
    each the payload: count ** 3 resources from three small tables."""
    out = bytearray(quiz)
    table_size = 16 + 8 * count
    names, languages, data = table_size, 2 * table_size, 3 * table_size
    for table, target in ((0, 0x80000000 | names), (names, 0x80000000 | languages), (languages, data)):
        out[root + table:root + table + 16] = struct.pack("<IIHHHH", 0, 0, 0, 0, 0, count)
        for k in range(count):
            struct.pack_into("<II", out, root + table + 16 + 8 * k, k + 1, target)
    out[root + data:root + data + 16] = quiz[payload:payload + 16]
    return bytes(out)


def seeds(quiz):
    layout, root, found = tree(quiz)
    place = {(t, i): (te, ne, de) for te, ne, de, t, i in found}
    payload_type, payload_name, payload = place[("PATCH", 104)]
    _, _, codes = place[("PATCH", 105)]
    _, _, picture = place[("IMG", 401)]
    size = len(quiz)

    def changed(*fields):
        out = bytearray(quiz)
        for at, value in fields:
            put32(out, at, value)
        return bytes(out)

    yield "small-quiz.exe", quiz
    yield "cut-90-percent", quiz[:size * 9 // 10]
    yield "cut-in-half", quiz[:size // 2]
    yield "cut-inside-the-tree", quiz[:root + 16 + 8]
    yield "cut-inside-the-payload", quiz[:layout.offset(u32(quiz, payload)) + u32(quiz, payload + 4) - 1]
    yield "payload-one-past-the-end", changed((payload + 4, size - layout.offset(u32(quiz, payload)) + 1))
    yield "payload-4-gib", changed((payload + 4, 0xFFFFFFFF))
    yield "payload-at-no-section", changed((payload, 0x7FFFFF00))
    yield "payload-on-the-codes", changed((payload, u32(quiz, codes)), (payload + 4, u32(quiz, codes + 4)))
    yield "payload-on-a-picture", changed((payload, u32(quiz, picture)), (payload + 4, u32(quiz, picture + 4)))
    yield "codes-past-the-end", changed((codes + 4, size))
    yield "type-name-past-the-end", changed((payload_type, 0x80000000 | (size - root)))
    yield "names-table-past-the-end", changed((payload_type + 4, 0x80000000 | (size - root)))
    yield "names-table-is-the-root", changed((payload_type + 4, 0x80000000))
    yield "name-entry-points-to-data", changed((payload_name + 4, u32(quiz, payload_name + 4) & 0x7FFFFFFF))
    yield "root-table-counts-65535", changed((root + 12, 0xFFFFFFFF))
    yield "shared-tables-27000-resources", shared_tables(quiz, root, payload, 30)
    yield "shared-tables-past-the-bound", shared_tables(quiz, root, payload, 40)


def main():
    source, target = Path(sys.argv[1]), Path(sys.argv[2])
    target.mkdir(parents=True, exist_ok=True)
    quiz = small_quiz(source.read_bytes())
    for name, data in seeds(quiz):
        (target / name).write_bytes(data)


if __name__ == "__main__":
    main()
