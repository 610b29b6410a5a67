#!/usr/bin/python3
"""Writes files of the previous generation field by field: the built-in default workspace of velres and the
workspace and event-list fixtures of the engine's tests.

    make_ver2_files.py default <out>          the built-in workspace (committed as VER2DEF.VLW)
    make_ver2_files.py fixture <name> <out>   one test fixture; 'list' prints the names
    make_ver2_files.py check <file>           exit 0 when the file equals the built-in workspace

All numbers are little-endian and records are packed: a 48-byte header (magic 0x93FF, kind 40 + file type,
record count), then records of a 16-bit type, a 16-bit length and the data.
"""
import struct
import sys

MAGIC = 0x93FF


def header(kind=40, count=0, magic=MAGIC):
    h = bytearray(48)
    struct.pack_into("<HHHH", h, 0, magic, 0, kind, count)
    return bytes(h)


def record(rtype, body, length=None):
    return struct.pack("<HH", rtype, len(body) if length is None else length) + body


def text(s, size):
    b = s.encode("cp1252") if isinstance(s, str) else s
    return b[:size].ljust(size, b"\0")


def logfont16(height=-16, weight=400, italic=0, face="Roman", charset=0, pitch=0):
    return struct.pack("<hhhhhBBBBBBBB", height, 0, 0, 0, weight, italic, 0, 0, charset, 0, 0, 0, pitch) + \
        text(face, 32)


def border16(color=0, width=4, btype=4, left=4, top=4, right=4, bottom=4, corner=0, shade_type=0, flags=0,
             shade_color=0):
    return struct.pack("<I2xHBBBBBBBBI", color, width, btype, left, top, right, bottom, corner, shade_type,
                       flags, shade_color)


def text_block(font, color=0, background=0xFFFFFF, align=2, box=False, display=True, caps=False):
    return font + struct.pack("<II2xBxB", color, background, align,
                              (1 if box else 0) | (2 if display else 0) | (4 if caps else 0))


class PictureSet:
    """One 801-byte picture-set block."""

    def __init__(self, **kw):
        self.no_display = True
        self.multiple = False
        self.caps = False
        self.opt = 0
        self.count = 0
        self.refs = [0] * 55
        self.styles = [(0, 0, 0, 0)] * 55      # colour, format, colour source, alignment
        self.crop_width = [1] * 55
        self.crop_height = [1] * 55
        self.crop_type = [0] * 55
        self.border = border16()
        self.font = logfont16(-12, face="Modern")
        self.color = 0
        self.align = 2
        self.desc_loc = 0
        self.desc_lengths = [0] * 55
        self.__dict__.update(kw)

    def bytes(self):
        b = bytearray(801)
        b[0] = (1 if self.no_display else 0) | (2 if self.multiple else 0) | (4 if self.caps else 0)
        b[1] = self.opt
        struct.pack_into("<H", b, 2, self.count)
        struct.pack_into("<55H", b, 4, *self.refs)
        for i, (colour, fmt, source, align) in enumerate(self.styles):
            struct.pack_into("<IBBB", b, 114 + 7 * i, colour, fmt, source, align)
        b[499:554] = bytes(self.crop_width)
        b[554:609] = bytes(self.crop_height)
        b[609:664] = bytes(self.crop_type)
        b[664:684] = self.border
        b[684:734] = self.font
        struct.pack_into("<IBB", b, 734, self.color, self.align, self.desc_loc)
        b[740:795] = bytes(self.desc_lengths)
        return bytes(b)


def bits(*flags):
    return sum(1 << i for i, f in enumerate(flags) if f)


class Layout16:
    """One 3300-byte layout record; the attribute names follow the record's table."""

    def __init__(self, **kw):
        self.stock_number = 0
        self.stock_flag1 = 1
        self.stock_metric = 0
        self.stock_across = 1
        self.stock_down = 1
        self.stock_origin = (0, 0)
        self.stock_calendar_size = (850, 1100)
        self.stock_paper_size = (850, 1100)
        self.stock_landscape = 0
        self.stock_flag2 = 1
        self.stock_margins = (75, 50, 75, 50)
        self.stock_name = "Letter - 8.5 x 11"
        self.margin_override = (-1, 0, 0, 0)
        self.orientation = 0
        self.form_count = 1
        self.font_scaling = 100
        self.step_count = 1
        self.week_start = 1
        self.two_column = 0
        self.facing_pages = 0
        self.overflow_size = 0
        self.text_period = 0
        self.weekend_style = 0
        # show small calendars, reserved, circle busy days, show notes, font scaling, separate time column,
        # reserved
        self.bits100 = [1, 0, 0, 1, 0, 0, 0]
        self.title = text_block(logfont16(-32, 700, face="Roman"))
        self.subtitle = text_block(logfont16(-20, 400, 1, face="Roman"))
        self.footer = text_block(logfont16(-11, face="Modern"), align=3)
        # small calendar, date, column header, day header, row header, AM/PM, increment
        self.fonts = [logfont16(-9, face="Modern"), logfont16(-16, 700, face="Roman"),
                      logfont16(-13, 700, face="Modern"), logfont16(-12, face="Modern"),
                      logfont16(-12, 700, face="Modern"), logfont16(-9, face="Modern"),
                      logfont16(-10, face="Modern")]
        self.colors = [0] * 7
        self.slot0_refs = (0, 0)
        self.table_category = 0
        self.note_category = 0
        self.start_hour = 1
        self.end_hour = 13
        self.slot_code = 0
        # one category for all, show event pictures, show day of week, year on one page, show start time,
        # show end time, timed after untimed
        self.bits693 = [0, 1, 0, 0, 1, 1, 1]
        self.reserved55 = 100
        self.min_point_size = 6
        # reserved, small pictures, no pictures, hide notes, reduce leading, reduce text, truncate, relax
        self.bits696 = [0, 0, 0, 0, 1, 0, 0, 0]
        self.date_align = 3
        self.column_count = 0
        self.layout_type = 0
        self.caps = [0] * 7
        self.large_picture = 50
        self.sets = [PictureSet(), PictureSet(), PictureSet()]
        self.calendar_border = border16(btype=4)
        self.cell_border = border16(btype=0, left=0, top=0, right=0, bottom=0)
        self.style_borders = [border16(btype=0, left=0, top=0, right=0, bottom=0) for _ in range(3)]
        self.text_borders = [border16() for _ in range(3)]
        self.column_separators = 0
        # column header, day header, row header, AM/PM, increment
        self.aligns = [2, 2, 1, 3, 1]
        self.__dict__.update(kw)

    def bytes(self):
        b = bytearray(3300)
        struct.pack_into("<HHHBBhhhhhhHH4h", b, 0, self.stock_number, self.stock_flag1, self.stock_metric,
                         self.stock_across, self.stock_down, *self.stock_origin, *self.stock_calendar_size,
                         *self.stock_paper_size, self.stock_landscape, self.stock_flag2, *self.stock_margins)
        b[32:62] = text(self.stock_name, 30)
        struct.pack_into("<4hHH", b, 62, *self.margin_override, self.orientation, self.form_count)
        struct.pack_into("<HHB", b, 78, self.font_scaling, self.step_count, self.week_start)
        b[95:100] = bytes([self.two_column, self.facing_pages, self.overflow_size, self.text_period,
                           self.weekend_style])
        b[100] = bits(*self.bits100)
        b[101:164] = self.title
        b[164:227] = self.subtitle
        b[227:290] = self.footer
        for i, f in enumerate(self.fonts):
            b[290 + 50 * i:340 + 50 * i] = f
        struct.pack_into("<7I", b, 640, *self.colors)
        struct.pack_into("<HH", b, 668, *self.slot0_refs)
        struct.pack_into("<HHBBB", b, 686, self.table_category, self.note_category, self.start_hour,
                         self.end_hour, self.slot_code)
        b[693] = bits(*self.bits693)
        b[694] = self.reserved55
        b[695] = self.min_point_size
        b[696] = bits(*self.bits696)
        b[697] = self.date_align
        b[698] = self.column_count
        struct.pack_into("<H", b, 699, self.layout_type)
        b[703:710] = bytes(self.caps)
        b[710] = self.large_picture
        for i, s in enumerate(self.sets):
            b[711 + 801 * i:1512 + 801 * i] = s.bytes()
        b[3114:3134] = self.calendar_border
        b[3134:3154] = self.cell_border
        for i, br in enumerate(self.style_borders + self.text_borders):
            b[3154 + 20 * i:3174 + 20 * i] = br
        b[3294] = 4 if self.column_separators else 0
        b[3295:3300] = bytes(self.aligns)
        return bytes(b)


def description(desc="", zoom_percent=100, length=230):
    b = bytearray(max(length, 225))
    b[0:223] = text(desc, 223)
    struct.pack_into("<H", b, 223, zoom_percent)
    return bytes(b[:length])


def window(layout_type=2, zoom_code=3, length=2281):
    b = bytearray(max(length, 1854))
    struct.pack_into("<H", b, 2, layout_type)
    struct.pack_into("<H", b, 1852, zoom_code)
    return bytes(b[:length])


def printer(name, length=134):
    b = bytearray(length)
    raw = name.encode("cp1252")
    b[2:2 + len(raw)] = raw
    return bytes(b)


def categories(table, note):
    return text(table, 30) + text(note, 30)


def picture(path, link):
    r = bytearray(154)
    r[0:len(path)] = path.encode("cp1252")
    struct.pack_into("<HH", r, 128, link, 0)
    return bytes(r)


def workspace(records, count=None, kind=40, magic=MAGIC):
    return header(kind, len(records) if count is None else count, magic) + b"".join(records)


# The built-in workspace: every layout type with its texts, categories and switches.
FOOTER = "Printed by Vellora For Windows 95"
DEFAULT_TABLE = [
    # type, title, subtitle, footer, table category, settings
    (0, "&title", "Yearly Planner", FOOTER, "Normal", dict(form_count=9999, text_period=2)),
    (1, "&title", "Monthly Planner", FOOTER, "Normal",
     dict(orientation=1, margin_override=(43, 43, 68, 43), form_count=3, font=80, step_count=6)),
    (2, "&title", "Monthly Planner", FOOTER, "Normal", dict(large_multiple=True)),
    (3, "&title", "Weekly Planner", FOOTER, "Normal", dict(step_count=6, small_calendars=0)),
    (4, "Weekly Planner", "&Title", FOOTER, "Normal", dict(font=120, overflow_size=1, large_multiple=True)),
    (5, "Weekly Schedule", "&Title", FOOTER, "Normal",
     dict(font=80, overflow_size=1, hours=(8, 17), large_multiple=True)),
    (6, "&firstweekday", "&Title", FOOTER, "Normal",
     dict(font=120, overflow_size=1, hours=(8, 17), slot_code=1, large_multiple=True)),
    (7, "&datespan", "Planner", FOOTER, "Normal",
     dict(form_count=9999, text_period=2, small_calendars=0, event_pictures=0, reduce_leading=0)),
    (8, "&title", "", "", "Viewer", dict(viewer=True)),
    (9, "&title", "", "", "Viewer", dict(viewer=True, overflow_size=1, hours=(9, 17))),
    (10, "&firstweekday", "&Title", "", "Viewer", dict(viewer=True, two_column=1, overflow_size=2, hours=(8, 17))),
]


def default_layout(ltype, settings):
    s = dict(settings)
    lay = Layout16(layout_type=ltype)
    lay.form_count = s.get("form_count", 1)
    lay.text_period = s.get("text_period", 0)
    lay.orientation = s.get("orientation", 0)
    lay.margin_override = s.get("margin_override", (-1, 0, 0, 0))
    lay.step_count = s.get("step_count", 1)
    lay.overflow_size = s.get("overflow_size", 0)
    lay.start_hour, lay.end_hour = s.get("hours", (1, 13))
    lay.slot_code = s.get("slot_code", 0)
    lay.two_column = s.get("two_column", 0)
    viewer = s.get("viewer", False)
    scaling = "font" in s
    lay.font_scaling = s.get("font", 100)
    small = s.get("small_calendars", 0 if viewer else 1)
    notes = 0 if viewer else 1
    lay.bits100 = [small, 0, 0, notes, 1 if scaling else 0, 0, 0]
    lay.bits693 = [1 if viewer else 0, s.get("event_pictures", 1), 0, 0, 1, 1, 1]
    reduce_leading = s.get("reduce_leading", 1)
    # reserved, small pictures, no pictures, hide notes, reduce leading, reduce text, truncate, relax
    lay.bits696 = [0, 0, 0, 1 if viewer else 0, reduce_leading, 0, 1 if viewer else 0, 1 if viewer else 0]
    lay.sets[2].multiple = s.get("large_multiple", False)
    return lay


def default_workspace():
    records = [record(201, description("", 100)), record(202, window(2, 3))]
    for ltype, title, subtitle, footer, table, settings in DEFAULT_TABLE:
        records.append(record(204, default_layout(ltype, settings).bytes()))
        for rtype, t in ((205, footer), (206, subtitle), (207, title)):
            if t:
                records.append(record(rtype, t.encode("cp1252") + b"\0"))
        records.append(record(209, categories(table, "Zeraz")))
    return workspace(records)


# Test fixtures. Each is small and shows one rule of the reader.
def with_layouts(layouts, before=(), after_each=None, count=None, kind=40):
    records = list(before)
    for i, lay in enumerate(layouts):
        records.append(record(204, lay.bytes()))
        if after_each:
            records.extend(after_each(i))
    return workspace(records, count=count, kind=kind)


def fx_settings():
    # Description, window, printer, then three layouts whose values the test reads back.
    a = Layout16(form_count=7, font_scaling=0, orientation=2, stock_landscape=1, facing_pages=0,
                 margin_override=(-5, 10, 20, 30), step_count=4, week_start=2, overflow_size=3,
                 text_period=1, weekend_style=2, start_hour=7, end_hour=19, slot_code=2, column_count=3,
                 layout_type=9, large_picture=0, column_separators=1, min_point_size=8, reserved55=42,
                 bits100=[1, 1, 1, 1, 1, 1, 1], bits693=[1, 0, 1, 1, 0, 1, 0],
                 bits696=[1, 0, 1, 0, 1, 0, 1, 0], date_align=1, aligns=[1, 2, 3, 1, 2],
                 caps=[1, 0, 1, 0, 1, 0, 1], colors=[0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70],
                 stock_name="Legal - 8.5 x 14", stock_paper_size=(850, 1400), stock_calendar_size=(800, 1300),
                 stock_origin=(-3, 4), stock_margins=(11, 12, 13, 14), stock_across=2, stock_down=3,
                 stock_metric=1, stock_flag1=0, stock_flag2=0)
    a.title = text_block(logfont16(-30, 700, 1, face="modern"), 0x0000FF, 0x00FFFF, 3, box=True,
                         display=False, caps=True)
    a.fonts[1] = logfont16(-18, 600, face="Courier")
    a.cell_border = border16(0x112233, 7, 1, 1, 2, 3, 5, 6, 2, 0b1011, 0x445566)
    a.text_borders[2] = border16(0x778899, 2, 2, 2, 2, 2, 2, 1, 3, 0b0100, 0xAABBCC)
    s = a.sets[2]
    s.no_display, s.multiple, s.caps, s.opt, s.count, s.desc_loc = False, True, True, 2, 3, 4
    s.border = border16(0x010203, 9, 5, 1, 2, 3, 5, 3, 1, 0b0110, 0x040506)
    s.font = logfont16(-14, 700, face="Roman")
    s.color, s.align = 0x0000AA, 3
    s.styles = [(0x0A0B0C, 1, 2, 3)] + [(0, 0, 0, 0)] * 54
    s.crop_width = [3] + [1] * 54
    s.crop_height = [4] + [1] * 54
    s.crop_type = [2] + [0] * 54
    b = Layout16(form_count=5, facing_pages=1, orientation=2, stock_landscape=0)
    c = Layout16(form_count=5, facing_pages=1)
    before = [record(201, description("My workspace", 10)), record(202, window(6, 3)),
              record(203, printer("Office Laser on LPT1:"))]
    return with_layouts([a, b, c], before)


def fx_zoom(code):
    return workspace([record(202, window(4, code))])


def fx_forms(facing):
    # Eleven layouts, each with form count 5: which ones the facing-pages and type-1 rules change. Eleven
    # more after the facing ones reach no layout.
    first = [Layout16(form_count=5, facing_pages=facing) for _ in range(11)]
    extra = [Layout16(form_count=6, facing_pages=0) for _ in range(11)] if facing else []
    return with_layouts(first + extra)


def fx_pictures():
    # Two picture records (one of 100 bytes, skipped), then a layout whose slots refer to them, and the
    # descriptions of set 2 in a record 212.
    lay = Layout16(slot0_refs=(2, 0))
    lay.sets[2].refs = [1, 0, 2] + [0] * 52
    lay.sets[2].count = 2
    lay.sets[2].desc_lengths = [5, 0, 8] + [0] * 52
    recs = [record(208, picture("C:\\PICS\\SUN.BMP", 1)), record(208, b"x" * 100),
            record(208, picture("C:\\PICS\\MOON.BMP", 2)), record(204, lay.bytes()),
            record(212, b"Sun\0\0" + b"Moonrise")]
    return workspace(recs)


def fx_texts():
    # A title before any layout, then a layout's three texts (one without a NUL) and its categories.
    recs = [record(207, b"Lost\0"), record(204, Layout16().bytes()), record(205, b"Foot\0junk"),
            record(206, b"Sub"), record(207, b"Head\0"), record(209, categories("Normal", "Zeraz")),
            record(204, Layout16().bytes()), record(209, categories("Nobody", "Nothing")),
            record(204, Layout16().bytes()), record(209, categories("Normal", "Zeraz") + b"\0")]
    return workspace(recs)


def fx_long_records():
    # Every buffered record longer than its buffer, and an unknown record: the reader stays in step.
    lay = Layout16(form_count=4)
    recs = [record(201, description("Long", 150, 400)), record(202, window(7, 1, 2400)),
            record(203, printer("Wide printer", 300)), record(204, lay.bytes() + b"\xEE" * 50),
            record(999, b"\x01" * 17), record(207, b"Long title\0"),
            record(212, b"\xAB" * 3)]
    return workspace(recs)


def fx_printers():
    # A name starting with a blank and one of 129 characters name no printer; one of 128 does.
    return workspace([record(203, printer(" Blank")), record(203, printer("P" * 129)),
                      record(203, printer("Q" * 128)), record(203, printer("Short", length=12))])


def fx_count_zero():
    recs = [record(202, window(5, 2)), record(204, Layout16(form_count=6).bytes()), record(207, b"Zero\0")]
    return workspace(recs, count=0)


def fx_no_window():
    return workspace([record(204, Layout16().bytes())])


def fx_short(kind):
    good = [record(202, window(7, 1)), record(204, Layout16(form_count=8).bytes())]
    if kind == "header":
        return header(40, 2)[:30]
    if kind == "count":
        # The header promises three records; two follow.
        return workspace(good, count=3)
    if kind == "layout":
        return workspace(good + [record(204, Layout16().bytes()[:1000], length=3300)])
    if kind == "title":
        return workspace(good + [record(207, b"Cut", length=40)])
    if kind == "window":
        return workspace([record(202, window(7, 1)[:500], length=2281)])
    raise KeyError(kind)


def fx_invalid(kind):
    lay = record(204, Layout16().bytes())
    if kind == "title-first":
        return workspace([record(207, b"T\0"), lay])
    if kind == "desc-after-layout":
        return workspace([lay, record(201, description())])
    if kind == "set-first":
        return workspace([record(211, b""), lay])
    if kind == "unknown-type":
        return workspace([lay, record(213, b"")])
    if kind == "list-kind":
        return workspace([lay], kind=41)
    if kind == "magic":
        return workspace([lay], magic=0x93FE)
    if kind == "valid":
        return workspace([record(208, picture("C:\\A.BMP", 1)), record(209, b""), lay,
                          record(205, b"F\0"), record(210, b""), record(203, printer("P")), lay])
    raise KeyError(kind)


# Event lists (kind 41): a list header 101, categories 102, pictures 103, events 104 each followed by its
# exception block 105, note 106, text 107 and style override 108.
def list_header(desc="Family", category="Birthday", by_name=True, list_type=0, last_year=2010, category_ref=0,
                priority=26):
    b = bytearray(383)
    b[0:30] = text(desc, 30)
    b[30:60] = text(category, 30)
    b[60] = 8 if by_name else 0
    struct.pack_into("<H", b, 226, list_type)
    struct.pack_into("<H", b, 236, last_year)
    struct.pack_into("<HB", b, 244, category_ref, priority)
    return bytes(b)


def event_style(name, face="Roman", weight=400, point_size=24, color=0, align=1, caps=False, picture_link=0,
                gstyle=(0, 0, 0, 0), category_link=0, height=-16):
    b = bytearray(100)
    b[2:52] = logfont16(height, weight, face=face)
    struct.pack_into("<hI", b, 52, point_size, color)
    b[58:88] = text(name, 30)
    struct.pack_into("<HB", b, 88, picture_link, (align & 3) | (4 if caps else 0))
    struct.pack_into("<IBBB", b, 91, *gstyle)
    struct.pack_into("<H", b, 98, category_link)
    return bytes(b)


def date6(year, month, day, minutes=0xFFFE):
    return struct.pack("<HBBH", year, month, day, minutes)


def day_number(year, month, day):
    import datetime
    return datetime.date(year, month, day).toordinal() + 306


def event(first, last, count=1, category_ref=0, interval=0, months=0, year=-2, start_time=0xFFFE,
          end_time=0xFFFE, start=(1996, 5, 5), until=(1996, 5, 5), positions=0, weekdays=0, day_of_month=0,
          priority=26, flags=0, step_days=0, strategy=0, banner=(0, 0, 0, 0, 0, 0), bits57=0):
    b = bytearray(58)
    struct.pack_into("<IIHHHHhHH", b, 0, first, last, count, category_ref, interval, months, year, start_time,
                     end_time)
    b[22:28] = date6(*start)
    b[28:34] = date6(*until)
    b[34:39] = bytes([positions, weekdays, day_of_month & 0xFF, priority, flags])
    struct.pack_into("<HB", b, 39, step_days, strategy)
    effect_color, day_color, effect_pattern, day_pattern, effect, day_flags = banner
    struct.pack_into("<IIHHhB", b, 42, effect_color, day_color, effect_pattern, day_pattern, effect, day_flags)
    b[57] = bits57
    return bytes(b)


def one_day(year, month, day, count=1, **kw):
    n = day_number(year, month, day)
    return event(n, n, count, months=1 << (month - 1), year=year, day_of_month=day, start=(year, month, day),
                 until=(year, month, day), **kw)


def exceptions(added=(), deleted=(), count=None):
    days = list(added) + [d | 0x80000000 for d in deleted]
    body = struct.pack("<%dI" % len(days), *days)
    return struct.pack("<H", 4 * len(days) + 2 if count is None else count) + body


def override(face="Arial", point_size=20, charset=0, pitch=0, color=0x0000FF, picture_ref=0, align=2,
             gstyle=(0, 0, 0, 0), bits=0):
    b = bytearray(42)
    b[0:22] = text(face, 22)
    struct.pack_into("<HBBIHB", b, 22, point_size, charset, pitch, color, picture_ref, align)
    struct.pack_into("<IBBB", b, 33, *gstyle)
    struct.pack_into("<H", b, 40, bits)
    return bytes(b)


def event_list(records, count=None):
    return header(41, len(records) if count is None else count) + b"".join(records)


def fl_valid():
    # A file's stored counts and last day include the event's exceptions: 5 May 1996 and 1997.
    ann = event(day_number(1996, 5, 5), day_number(1997, 5, 5), 2, category_ref=1, months=1 << 4, year=1996,
                day_of_month=5, start=(1996, 5, 5), until=(1996, 5, 5))
    return event_list([
        record(101, list_header()),
        record(102, event_style("Birthday", color=0x0000FF, category_link=1)),
        record(103, picture("C:\\PICS\\CAKE.BMP", 1)),
        # Texts before the first event are dropped.
        record(107, b"Orphan"), record(106, b"Orphan note"),
        record(104, ann), record(107, b"Ann's birthday"),
        record(106, b"Bring cake"), record(105, exceptions(added=[day_number(1997, 5, 5)])),
        record(108, override(picture_ref=1, bits=0b1000000001)),
        record(104, one_day(1996, 6, 1, priority=3)), record(107, b"Dentist"),
        record(999, b"skipped"),
    ])


def fl_late_first_day():
    # The second event's first day lies 400 days after its start: it and every later event recompute.
    # The first and last events store wrong counts (7 and 9), which only a recomputation mends.
    start = day_number(1996, 1, 10)
    late = event(start + 400, start + 400, 1, months=1, year=1996, day_of_month=10, start=(1996, 1, 10),
                 until=(1996, 1, 10))
    return event_list([record(101, list_header()), record(104, one_day(1996, 3, 1, count=7)),
                       record(107, b"On time"), record(104, late), record(107, b"Late"),
                       record(104, one_day(1996, 4, 1, count=9)), record(107, b"After")])


def fl_case(kind):
    head = record(101, list_header())
    ev = [record(104, one_day(1996, 5, 5)), record(107, b"Event")]
    if kind == "not-header":
        return event_list([record(104, one_day(1996, 5, 5)), head])
    if kind == "short-header":
        return event_list([record(101, list_header()[:300])])
    if kind == "category90":
        return event_list([head, record(102, b"\0" * 90)] + ev)
    if kind == "category2000":
        return event_list([head, record(102, b"\0" * 2000)] + ev)
    if kind == "picture100":
        return event_list([head, record(103, b"\0" * 100)] + ev)
    if kind == "override40":
        return event_list([head] + ev + [record(108, override()[:40])])
    if kind == "override-first":
        return event_list([head, record(108, override())] + ev)
    if kind == "event-length":
        return event_list([head, record(104, one_day(1996, 5, 5) + b"\0\0")])
    if kind == "exceptions-odd":
        # Counts that do not match the record's length, or are not 4n + 2.
        return event_list([head] + ev + [record(105, exceptions([day_number(1996, 5, 9)], count=10))])
    if kind == "exceptions-ragged":
        return event_list([head] + ev + [record(105, exceptions([day_number(1996, 5, 9)]) + b"\0")])
    if kind == "long-text":
        return event_list([head] + ev + [record(107, b"x" * 1025), record(106, b"n" * 1024)])
    raise KeyError(kind)


FIXTURES = {
    "list-valid": fl_valid,
    "list-late-first-day": fl_late_first_day,
    "settings": fx_settings,
    "zoom1": lambda: fx_zoom(1), "zoom2": lambda: fx_zoom(2), "zoom3": lambda: fx_zoom(3),
    "zoom4": lambda: fx_zoom(4), "zoom7": lambda: fx_zoom(7),
    "forms-facing": lambda: fx_forms(1), "forms-plain": lambda: fx_forms(0),
    "pictures": fx_pictures,
    "texts": fx_texts,
    "long": fx_long_records,
    "count0": fx_count_zero,
    "printers": fx_printers,
    "nowindow": fx_no_window,
}
for _k in ("header", "count", "layout", "title", "window"):
    FIXTURES["short-" + _k] = (lambda k: lambda: fx_short(k))(_k)
for _k in ("not-header", "short-header", "category90", "category2000", "picture100", "override40",
           "override-first", "event-length", "exceptions-odd", "exceptions-ragged", "long-text"):
    FIXTURES["list-" + _k] = (lambda k: lambda: fl_case(k))(_k)
for _k in ("title-first", "desc-after-layout", "set-first", "unknown-type", "list-kind", "magic", "valid"):
    FIXTURES["invalid-" + _k] = (lambda k: lambda: fx_invalid(k))(_k)


def main(argv):
    if len(argv) == 3 and argv[1] == "default":
        data = default_workspace()
        out = argv[2]
    elif len(argv) == 2 and argv[1] == "list":
        print("\n".join(sorted(FIXTURES)))
        return 0
    elif len(argv) == 3 and argv[1] == "check":
        with open(argv[2], "rb") as f:
            return 0 if f.read() == default_workspace() else 1
    elif len(argv) == 4 and argv[1] == "fixture":
        data = FIXTURES[argv[2]]()
        out = argv[3]
    else:
        print(__doc__, file=sys.stderr)
        return 2
    with open(out, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
