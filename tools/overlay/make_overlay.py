#!/usr/bin/env python3
"""Writes TUNEBOX.ovl: the large-letter font and the three help pages.

The file is plain text in the PC character set: 101 glyph-row patterns of up
to 8 characters, 78 glyph definitions (codes 13 to 90, seven two-digit
pattern numbers at columns 2, 5, 8, ... 20), 16 spare lines, then three help
pages of 36 lines. Run it to regenerate data/TUNEBOX.ovl after changing the
font or the help texts.
"""
import sys

BLOCK = "\xdb"  # full block in the PC character set

# 5 x 7 letters: '#' is a block. Codes without a drawing are blank.
FONT = {
    " ": ["", "", "", "", "", "", ""],
    ".": ["", "", "", "", "", " ##", " ##"],
    "-": ["", "", "", "#####", "", "", ""],
    ":": ["", " ##", " ##", "", " ##", " ##", ""],
    "/": ["    #", "   #", "   #", "  #", " #", " #", "#"],
    "0": [" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "],
    "1": ["  #", " ##", "  #", "  #", "  #", "  #", " ###"],
    "2": [" ### ", "#   #", "    #", "  ## ", " #", "#", "#####"],
    "3": [" ### ", "#   #", "    #", "  ## ", "    #", "#   #", " ### "],
    "4": ["   #", "  ##", " # #", "#  #", "#####", "   #", "   #"],
    "5": ["#####", "#", "####", "    #", "    #", "#   #", " ### "],
    "6": [" ### ", "#", "#", "#### ", "#   #", "#   #", " ### "],
    "7": ["#####", "    #", "   #", "  #", "  #", "  #", "  #"],
    "8": [" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "],
    "9": [" ### ", "#   #", "#   #", " ####", "    #", "    #", " ### "],
    "A": [" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "B": ["#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "],
    "C": [" ### ", "#   #", "#", "#", "#", "#   #", " ### "],
    "D": ["#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "],
    "E": ["#####", "#", "#", "#### ", "#", "#", "#####"],
    "F": ["#####", "#", "#", "#### ", "#", "#", "#"],
    "G": [" ### ", "#   #", "#", "# ###", "#   #", "#   #", " ####"],
    "H": ["#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "I": [" ###", "  #", "  #", "  #", "  #", "  #", " ###"],
    "J": ["  ###", "    #", "    #", "    #", "    #", "#   #", " ### "],
    "K": ["#   #", "#  #", "# #", "##", "# #", "#  #", "#   #"],
    "L": ["#", "#", "#", "#", "#", "#", "#####"],
    "M": ["#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"],
    "N": ["#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"],
    "O": [" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "P": ["#### ", "#   #", "#   #", "#### ", "#", "#", "#"],
    "Q": [" ### ", "#   #", "#   #", "#   #", "# # #", "#  #", " ## #"],
    "R": ["#### ", "#   #", "#   #", "#### ", "# #", "#  #", "#   #"],
    "S": [" ### ", "#   #", "#", " ### ", "    #", "#   #", " ### "],
    "T": ["#####", "  #", "  #", "  #", "  #", "  #", "  #"],
    "U": ["#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "V": ["#   #", "#   #", "#   #", "#   #", "#   #", " # #", "  #"],
    "W": ["#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"],
    "X": ["#   #", "#   #", " # #", "  #", " # #", "#   #", "#   #"],
    "Y": ["#   #", "#   #", " # #", "  #", "  #", "  #", "  #"],
    "Z": ["#####", "    #", "   #", "  #", " #", "#", "#####"],
}

HELP = [
    # Page 0: main menu
    [
        "***  MAIN MENU HELP  ***",
        "",
        "A  Radio Scanning Selections: range, bank and frequency-file scans.",
        "B  Disk File Scan Setups: the file utilities and list editor.",
        "C  Quick terminal for a packet TNC on its own serial port.",
        "E  Exit: offers to save the frequency file, then asks to quit.",
        "F  Special functions: bypass list, birdie lockout, priority rate.",
        "G  Interface parameters: radio and TNC serial port settings.",
        "H  Switch the working file between STANDARD and RANDOM format.",
        "I  Hand over to the import program (rxbridge).",
        "R  Choose the radio (or a pair of radios) to control.",
        "S  Open a command shell; type exit to come back.",
        "T  Set date, time and time zone for the clock and time stamps.",
        "U  Show the clock as local time or as UTC.",
        "",
        "***  FUNCTION KEYS  ***",
        "",
        "F1     This help.          F5     Memo pad for the current file.",
        "ALT-C  Colour setup.       ESC    Redraw the menu.",
        "1      Single frequency.   2      Range or multiple-bank scan.",
        "4      Scan between the stored limits.",
        "5      Scan the frequency file.   9   Select scan banks.",
        "\\      Radio-specific option (Drake delay, IC-735 offset).",
        "",
        "***  DIAGNOSTICS  ***",
        "",
        ".      Show the code of every key pressed at the menu.",
        "?      Show the date of the last update.",
        "/      Show the memory figures of the running program.",
        "",
        "Settings live in tunebox.cfg in the working folder; frequency",
        "files in the data folder set under G. Every file the program",
        "rewrites is replaced whole, so an interrupted save keeps the",
        "previous copy.",
        "",
        "",
    ],
    # Page 1: file utilities
    [
        "***  FILE UTILITIES HELP  ***",
        "",
        "The frequency file holds up to 400 channels. Each channel has a",
        "frequency, a description, a comment, a mode, an increment, a time",
        "stamp, a lockout flag, attenuator, AGC and bandwidth settings.",
        "",
        "STANDARD files (.FRQ) are read whole into memory and written",
        "back whole. RANDOM stores (.SCN with an .IND index) are read and",
        "written one record at a time and can grow beyond memory.",
        "",
        "***  LIST EDITOR KEYS  ***",
        "",
        "Arrows and Page keys move through the list.",
        "Enter edits the channel under the bar.",
        "Insert adds a blank channel; Delete removes one.",
        "F4 returns to the utilities menu.",
        "",
        "***  FILE SELECTOR  ***",
        "",
        "Type a file name, or one of the commands:",
        "DIR     list the files again (a pattern may follow).",
        "CD      change the data folder.",
        "RENAME  rename a file and its companion files.",
        "KILL    delete a file and its companion files.",
        "",
        "Names are looked up without regard to upper and lower case.",
        "",
        "A  Activity report: busiest channels of ACTIVITY.CSV, hours.",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
    ],
    # Page 2: scan screen
    [
        "***  SCAN SCREEN HELP  ***",
        "",
        "The scan screen shows the channel being tuned, the signal bar",
        "and the large frequency while a channel is busy.",
        "",
        "***  SCAN KEYS  ***",
        "",
        "Space  pause; any key continues.",
        "ESC    leave the scan for the main menu.",
        "S / F  slower or faster scanning.",
        "P      priority channel on or off.",
        "L      logging mode.",
        "U      local time or UTC clock.",
        "",
        "***  LOGGING  ***",
        "",
        "Hits are counted per channel and, depending on the logging",
        "mode, written to the frequency file with a time stamp or offered",
        "for logging when the activity ends.",
        "Every hit is also a line of ACTIVITY.CSV (start, end, duration,",
        "level, tone); F, then F3 switches it, F4 shows the report.",
        "",
        "***  SPECTRUM  ***",
        "",
        "The spectrum view tallies activity per frequency step; the",
        "tally can be saved with the frequency file (.ANL).",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
    ],
]


def pattern_of(row):
    return row.replace("#", BLOCK).rstrip()


def main(out_path):
    patterns = [""]  # pattern 0 is blank
    glyphs = []
    for code in range(13, 91):
        rows = FONT.get(chr(code), [""] * 7)
        nums = []
        for row in rows:
            p = pattern_of(row)
            if p not in patterns:
                patterns.append(p)
            nums.append(patterns.index(p))
        glyphs.append(nums)
    if len(patterns) > 101:
        sys.exit("too many glyph rows: %d" % len(patterns))
    patterns += [""] * (101 - len(patterns))
    lines = list(patterns)
    for nums in glyphs:
        lines.append(" " + " ".join("%02d" % n for n in nums))
    lines += [""] * 16
    for page in HELP:
        assert len(page) == 36, len(page)
        lines += page
    with open(out_path, "wb") as f:
        f.write("\r\n".join(lines).encode("latin-1") + b"\r\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "TUNEBOX.ovl")
