#!/usr/bin/env python3
"""Writes the inputs (args, in/) of the import cases that are small edited
cuts of tests/e2e/exports/flexmap3d_quan_native.csv: one case per way an
export once made the importer merge or drop samples, or write tables the
converter reads otherwise. Their expected/ folders are checked by hand.
Run from the repository's top folder."""
import pathlib
import re
import shutil

cases_folder = pathlib.Path("tests/e2e/import-cases")
native = pathlib.Path("tests/e2e/exports/flexmap3d_quan_native.csv").read_bytes().split(b"\r\n")

# 1-based lines of the export: header, Median block with three standards, a
# background and three wells of two samples, Units, Standard Expected
# Concentration for the three standards, Dilution Factor for the wells.
KEPT = [1, 2, 3, 66, 67, 68, 69, 70, 71, 72, 80, 82, 83, 88, 67, 1063, 1064, 1065, 1066, 67,
        1068, 1069, 1070, 1072, 1073, 67, 1095, 1096, 1097, 1098, 1099, 1107, 1109, 1110, 1115, 67]
BASE = b"\r\n".join(native[n - 1] for n in KEPT) + b"\r\n"


def edit(*pairs):
    """The base export with every `old` of each (old, new) replaced, in order:
    a sample or analyte renamed is renamed in every block."""
    text = BASE
    for old, new in pairs:
        assert old in text, old
        text = text.replace(old, new)
    return text


NO_DILUTIONS = BASE[:BASE.index(b'"DataType:","Dilution Factor"')]

# Locations written unquoted, as a spreadsheet re-saves the file: the comma
# of "1(1,A1)" then splits it over two fields.
UNQUOTED_LOCATIONS = re.sub(rb'"(\d+\(1,[A-P]\d+\))"', rb"\1", BASE)
# A blank row among the Median block's rows of wells.
BLANK_IN_BLOCK = BASE.replace(b'"3(1,A3)","Standard3"', b'\r\n"3(1,A3)","Standard3"', 1)

# The instrument's own messages, one of each status it writes.
MESSAGES = (BASE + b'"DataType:","Warnings/Errors"\r\n"Location","Status","Message"\r\n'
            b'"1,B1","Ok","The acquisition had at least one region that did not reach the specified count."\r\n'
            b'"1,B2","Warning","The acquisition had at least one region that did not reach the maximum count."\r\n'
            b'"1,B3","Error","The acquisition was aborted."\r\n\r\n')

CASES = {
    # Samples merged or dropped in silence.
    "ids_default_names_share_an_id": (edit((b'"Standard2"', b'"Standard01"')), [], {}),
    "ids_numbers_too_large_to_hold": (
        edit((b'"sample 1"', b'"Unknown99999999999999999999"'), (b'"sample 8"', b'"Unknown1"')), [], {}),
    "ids_roles_give_two_names_one_id": (
        edit((b'"sample 1"', b'"Std-2a"'), (b'"sample 8"', b'"Std-2b"')), ["-r", "roles.txt"],
        {"roles.txt": b"Std-2a\tS4\nStd-2b\tS4\n"}),
    "roles_entry_matches_no_well": (
        edit((b'"sample 8"', b'"African-Mix-Standard03"')), ["-r", "roles.txt"],
        {"roles.txt": b"# name\tID\nSample\tID\nAfrican-Mix-Standrd03\tS4\nSAMPLE 1 \tC1\nAbsent\tC2\n"}),
    "sample_at_two_dilutions": (
        edit((b'"19(1,B7)","sample 1","400"', b'"19(1,B7)","sample 1","1600"')), [], {}),
    "blocks_name_one_well_differently": (
        edit((b'"14(1,B2)","sample 8","400"', b'"14(1,B2)","Empty","400"')), [], {}),
    "empty_expected_concentration": (edit((b'"Standard2","0.333333333333333"', b'"Standard2",""')), [], {}),
    "concentrations_file_with_an_absent_standard": (
        BASE, ["-c", "conc.txt"],
        {"conc.txt": b"ID\tantigen 3\tantigen 2\tantigen 1\nS1\t1\t4000\t156.85\nS2\t0.3\t\t52\n"
                     b"S3\t0.1\t444\t17\nS9\t1\t1\t1\n"}),
    # Tables the converter reads differently.
    "blank_header_line": (edit((b'"Build"', b'"",""," "\r\n"Build"')), [], {}),
    "stray_cell_past_a_header": (
        edit((b'"Reagent","antigen 3","antigen 2","antigen 1"', b'"Reagent","antigen 3","antigen 2"'),
             (b'"Standard1","1","4000","156.85"', b'"Standard1","1","4000","STRAY"')), [], {}),
    "control_character_in_an_analyte_name": (
        edit((b'"antigen 2"', b'"antigen\x1b[31m2"')), [], {}),
    "control_character_in_the_summary": (edit((b'"FlexMAP 3D"', b'"Flex\x1b[2JMAP"')), [], {}),
    "formulas": (
        edit((b'"sample 8"', b'"=HYPERLINK(""http://example.org"")"'), (b'"antigen 3"', b'"-antigen 3"'),
             (b'"sample 1"', b'"-5"')), [], {}),
    "mixed_encodings": (
        edit((b'"antigen 1"', b'"IFN-\xce\xb3"'), (b'"sample 8"', b'"sample \xb5 8"')), [], {}),
    # Backgrounds as labs name them; the instrument's messages by status.
    "backgrounds_by_name": (edit((b'"sample 1"', b'"Blank 2"'), (b'"sample 8"', b'"BACKGROUND"')), [], {}),
    "instrument_messages_by_status": (MESSAGES, [], {}),
    # No well lost to the shape of the file.
    "locations_unquoted_split_over_two_fields": (UNQUOTED_LOCATIONS, [], {}),
    "blank_row_inside_a_block": (BLANK_IN_BLOCK, [], {}),
    "bad_two_exports_in_one_file": (BASE + BASE, [], {}),
    # A layout beside the export by its name is taken, and its refusal says why it was read.
    "bad_layout_beside_the_export": (BASE, [], {"plate_layout.csv": b"Position,Content\r\nA1,Standard1\r\n"}),
    # The tables and the options.
    "option_fi_and_conc_one_file": (BASE, ["--fi", "t.txt", "--conc", "T.txt"], {}),
    "option_short_v": (None, ["-v"], {}),
    "refused_earlier_dilution_table": (NO_DILUTIONS, [], {"dilutions.txt": b"ID\tDilution\r\nX1\t400\r\n"}),
    "rename_analyte_refusal_names_the_option": (edit((b'"antigen 2"', b'"CD40/CD40L"')), [], {}),
    "rename_analyte": (
        edit((b'"antigen 2"', b'"CD40/CD40L"')), ["--rename-analyte", "CD40/CD40L=CD40_CD40L"], {}),
    "decimal_comma_hinted": (
        edit((b'"100432.5"', b'"100432,5"')).replace(b'","', b'";"'), [], {}),
    "decimal_comma": (
        edit((b'"100432.5"', b'"100432,5"'), (b'"156.85"', b'"156,85"')).replace(b'","', b'";"'),
        ["--decimal-comma"], {}),
}

for name, (export, arguments, side_files) in CASES.items():
    folder = cases_folder / name
    shutil.rmtree(folder / "in", ignore_errors=True)
    (folder / "in").mkdir(parents=True)
    if export is not None:
        (folder / "in" / "plate.csv").write_bytes(export)
        arguments = arguments + ["plate.csv"]
    for file_name, text in side_files.items():
        (folder / "in" / file_name).write_bytes(text)
    (folder / "args").write_text("".join(argument + "\n" for argument in arguments))
