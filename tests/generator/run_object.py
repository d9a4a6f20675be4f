"""Loads a 16-bit OMF object into a 1 MiB real-mode image, its segments at
paragraphs of its own and its fixups applied here, and looks at what the
object defines in an x86 emulator (Debian's python3-unicorn):

  run_object.py routine OBJECT NAME INPUT
      far-calls the routine NAME with a stand-in for __retclen and reports
      the far pointer and the length the stand-in receives, whether the
      bytes there are the INPUT's first 65520, and whether the registers the
      routine saves are given back.
  run_object.py label OBJECT NAME INPUT
      reports where the label NAME stands and whether the bytes of its
      segment are the INPUT's first 65520.

Every line it prints is one finding; it ends with status 0 when the object
could be loaded and run, 1 otherwise (the reason on standard error).
"""

import struct
import sys

from unicorn import Uc, UcError, UC_ARCH_X86, UC_MODE_16, UC_HOOK_CODE, UC_SECOND_SCALE
from unicorn import x86_const as x86

FIRST_FRAME = 0x1234      # the first segment's paragraph: no fixup can be 0
RETCLEN_FRAME = 0x9000    # the stand-in for __retclen, a single RETF
RETCLEN_OFFSET = 0x0010
CALLER = 0x0500           # CS 0: a far call to the routine, then the stop
STACK_FRAME, STACK_TOP = 0x7000, 0xFFF0
CALLER_DS, CALLER_ES = 0x0A00, 0x0B00
SAVED = {  # what the caller holds in the registers the routine saves
    "AX": 0x1111, "BX": 0x2222, "CX": 0x3333, "DX": 0x4444,
    "SI": 0x5555, "DI": 0x6666, "BP": 0x7777,
}


def fail(message):
    sys.stderr.write(message + "\n")
    sys.exit(1)


class Module:
    """The records of an object, as a linker reads them."""

    def __init__(self, data):
        self.names, self.segments, self.groups, self.externs, self.publics = [], [], [], [], {}
        self.ledata = []  # (segment index, offset, bytes)
        self.fixups = []  # (segment index, offset, location, frame, target, displacement)
        at = 0
        while at < len(data):
            kind, length = data[at], struct.unpack_from("<H", data, at + 1)[0]
            record = data[at:at + 3 + length]
            if len(record) != 3 + length or sum(record) % 256 != 0:
                fail("record at %d: cut short or a wrong checksum" % at)
            self.read(kind, record[3:-1])
            at += 3 + length

    @staticmethod
    def index(body, at):
        if body[at] & 0x80:
            return (body[at] & 0x7F) << 8 | body[at + 1], at + 2
        return body[at], at + 1

    @staticmethod
    def name(body, at):
        return body[at + 1:at + 1 + body[at]].decode("latin-1"), at + 1 + body[at]

    def read(self, kind, body):
        if kind == 0x96:
            at = 0
            while at < len(body):
                name, at = self.name(body, at)
                self.names.append(name)
        elif kind == 0x98:
            length = struct.unpack_from("<H", body, 1)[0] or (0x10000 if body[0] & 2 else 0)
            name, _ = self.index(body, 3)
            self.segments.append((self.names[name - 1], length))
        elif kind == 0x8C:
            at = 0
            while at < len(body):
                name, at = self.name(body, at)
                _, at = self.index(body, at)
                self.externs.append(name)
        elif kind == 0x90:
            _, at = self.index(body, 0)
            segment, at = self.index(body, at)
            while at < len(body):
                name, at = self.name(body, at)
                self.publics[name] = (segment, struct.unpack_from("<H", body, at)[0])
                _, at = self.index(body, at + 2)
        elif kind == 0xA0:
            segment, at = self.index(body, 0)
            self.ledata.append((segment, struct.unpack_from("<H", body, at)[0], body[at + 2:]))
        elif kind == 0x9C:
            self.read_fixups(body)
        elif kind == 0x9A:
            # A group places nothing by itself; a fixup through one is
            # refused where it is applied.
            self.groups.append(self.names[self.index(body, 0)[0] - 1])
        elif kind not in (0x80, 0x88, 0x8A):
            fail("a record of type %02Xh" % kind)

    def read_fixups(self, body):
        segment, base = self.ledata[-1][0], self.ledata[-1][1]
        at = 0
        while at < len(body):
            if not body[at] & 0x80 or not body[at] & 0x40:
                fail("a thread or a self-relative fixup")
            location = (body[at] >> 2) & 0x0F
            offset = base + ((body[at] & 3) << 8 | body[at + 1])
            fix = body[at + 2]
            at += 3
            if fix & 0x88:
                fail("a fixup through a thread")
            frame_method, target_method = (fix >> 4) & 7, fix & 3
            frame = (frame_method, None)
            if frame_method < 3:
                datum, at = self.index(body, at)
                frame = (frame_method, datum)
            target, at = self.index(body, at)
            displacement = 0
            if not fix & 4:
                displacement = struct.unpack_from("<H", body, at)[0]
                at += 2
            self.fixups.append((segment, offset, location, frame, (target_method, target), displacement))


class Image:
    """The module linked alone into 1 MiB: each segment at a paragraph of
    its own, __retclen at the stand-in."""

    def __init__(self, module):
        self.memory = bytearray(1 << 20)
        self.frames = []
        frame = FIRST_FRAME
        for _, length in module.segments:
            self.frames.append(frame)
            frame += (length + 15) // 16 + 0x100
        if frame * 16 > STACK_FRAME * 16:
            fail("the segments do not fit below the stack")
        for segment, offset, data in module.ledata:
            start = self.frames[segment - 1] * 16 + offset
            self.memory[start:start + len(data)] = data
        self.externs = {name: (RETCLEN_FRAME, RETCLEN_OFFSET) if name == "__retclen" else None
                        for name in module.externs}
        for fixup in module.fixups:
            self.apply(module, *fixup)

    def address(self, module, method, datum):
        if method == 0:
            return self.frames[datum - 1], 0
        if method == 2:
            place = self.externs[module.externs[datum - 1]]
            if place is None:
                fail("no stand-in for " + module.externs[datum - 1])
            return place
        fail("a frame or target method %d" % method)

    def apply(self, module, segment, offset, location, frame, target, displacement):
        target_frame, target_offset = self.address(module, *target)
        target_linear = target_frame * 16 + target_offset + displacement
        if frame[0] == 5:
            frame_number = target_frame
        elif frame[0] == 4:
            frame_number = self.frames[segment - 1]
        else:
            frame_number = self.address(module, *frame)[0]
        at = self.frames[segment - 1] * 16 + offset
        parts = {1: [(at, target_linear - frame_number * 16)], 2: [(at, frame_number)],
                 3: [(at, target_linear - frame_number * 16), (at + 2, frame_number)]}
        if location not in parts:
            fail("a fixup of location type %d" % location)
        for place, value in parts[location]:
            word = struct.unpack_from("<H", self.memory, place)[0]
            struct.pack_into("<H", self.memory, place, (word + value) & 0xFFFF)


def expected_bytes(path):
    with open(path, "rb") as file:
        return file.read()[:65520]


def compare(found, expected):
    if found == expected:
        return "bytes: the input's first %d" % len(expected)
    for i, (a, b) in enumerate(zip(found, expected)):
        if a != b:
            return "bytes: differ at %d" % i
    return "bytes: %d where the input has %d" % (len(found), len(expected))


def run_routine(module, image, name, expected):
    if name not in module.publics:
        fail("no public " + name)
    segment, offset = module.publics[name]
    routine = (image.frames[segment - 1], offset)
    uc = Uc(UC_ARCH_X86, UC_MODE_16)
    uc.mem_map(0, 1 << 20)
    image.memory[CALLER:CALLER + 5] = b"\x9A" + struct.pack("<HH", routine[1], routine[0])
    image.memory[RETCLEN_FRAME * 16 + RETCLEN_OFFSET] = 0xCB  # RETF
    uc.mem_write(0, bytes(image.memory))
    registers = {"CS": x86.UC_X86_REG_CS, "DS": x86.UC_X86_REG_DS, "ES": x86.UC_X86_REG_ES,
                 "SS": x86.UC_X86_REG_SS, "SP": x86.UC_X86_REG_SP, "IP": x86.UC_X86_REG_IP}
    registers.update({reg: getattr(x86, "UC_X86_REG_" + reg) for reg in SAVED})
    for reg, value in dict(SAVED, CS=0, DS=CALLER_DS, ES=CALLER_ES, SS=STACK_FRAME, SP=STACK_TOP).items():
        uc.reg_write(registers[reg], value)
    calls = []

    def stand_in(uc, address, size, data):
        # At the RETF of __retclen: its arguments on the stack, above the
        # return address; then everything a callee may change is changed.
        if (uc.reg_read(registers["CS"]), uc.reg_read(registers["IP"])) != (RETCLEN_FRAME, RETCLEN_OFFSET):
            return
        sp = uc.reg_read(registers["SS"]) * 16 + uc.reg_read(registers["SP"])
        calls.append(struct.unpack("<HHHHH", uc.mem_read(sp, 10)))
        for reg in SAVED:
            uc.reg_write(registers[reg], 0xDEAD)

    uc.hook_add(UC_HOOK_CODE, stand_in)
    try:
        uc.emu_start(CALLER, CALLER + 5, timeout=5 * UC_SECOND_SCALE, count=1000)
    except UcError as error:
        fail("the routine stopped: %s at %04X:%04X" % (error, uc.reg_read(registers["CS"]),
                                                       uc.reg_read(registers["IP"])))
    if (uc.reg_read(registers["CS"]), uc.reg_read(registers["IP"])) != (0, CALLER + 5):
        fail("the routine did not return to its caller")
    print("calls of __retclen: %d" % len(calls))
    far_data = [image.frames[i] for i, (name, _) in enumerate(module.segments) if name == "FAR_DATA"]
    for _, _, pointer_offset, pointer_segment, length in calls:
        at_buffer = far_data and (pointer_segment, pointer_offset) == (far_data[0], 0)
        print("pointer: " + ("FAR_DATA:0000" if at_buffer else "%04X:%04X" % (pointer_segment, pointer_offset)))
        print("length: %d" % length)
        start = pointer_segment * 16 + pointer_offset
        print(compare(bytes(uc.mem_read(start, length)), expected))
    changed = [reg for reg, value in SAVED.items() if uc.reg_read(registers[reg]) != value]
    print("registers given back: " + ("all" if not changed else "not " + " ".join(changed)))
    print("DS, SS:SP given back: %s" % ("yes" if (uc.reg_read(registers["DS"]), uc.reg_read(registers["SS"]),
                                                 uc.reg_read(registers["SP"])) == (CALLER_DS, STACK_FRAME, STACK_TOP)
                                        else "no"))


def read_label(module, image, name, expected):
    if name not in module.publics:
        fail("no public " + name)
    segment, offset = module.publics[name]
    print("label: %s at offset %d of %s" % (name, offset, module.segments[segment - 1][0]))
    start = image.frames[segment - 1] * 16 + offset
    print(compare(bytes(image.memory[start:start + module.segments[segment - 1][1] - offset]), expected))


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in ("routine", "label"):
        fail(__doc__)
    with open(sys.argv[2], "rb") as file:
        module = Module(file.read())
    image = Image(module)
    (run_routine if sys.argv[1] == "routine" else read_label)(module, image, sys.argv[3],
                                                               expected_bytes(sys.argv[4]))


if __name__ == "__main__":
    main()
