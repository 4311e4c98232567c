#!/usr/bin/env python3
# Writes the small client cost workbooks of seeds/, the starting points of the
# workbook fuzz target besides the shipped one (data/見積原価集計表):
#   minimal.xlsx   the least a workbook the cost review takes holds: the
#                  sheet 原価集計表 with a few cells and formulas, no styles,
#                  no shared strings;
#   formulas.xlsx  every kind of cell, every supported function and operator,
#                  shared formulas, references to another sheet, a circular
#                  reference, an unknown function, shared strings with runs,
#                  styles (wrap, shrink, fills), merges, columns, page set-up,
#                  a calculation chain, a part no relationship reaches;
#   othersheet.xlsx a workbook without the sheet (the review refuses it).
#   python3 tests/costsummary/fuzz/make_seeds.py
import os
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
PKG = 'http://schemas.openxmlformats.org/package/2006/relationships'
CT = 'application/vnd.openxmlformats-officedocument.spreadsheetml.'
DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'


def content_types(sheets, extra=()):
    parts = [('/xl/workbook.xml', CT + 'sheet.main+xml')]
    parts += [('/xl/worksheets/sheet%d.xml' % (i + 1), CT + 'worksheet+xml') for i in range(sheets)]
    parts += list(extra)
    return (DECL + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            + ''.join('<Override PartName="%s" ContentType="%s"/>' % p for p in parts) + '</Types>')


ROOT_RELS = (DECL + '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/officeDocument" '
             'Target="xl/workbook.xml"/></Relationships>' % (PKG, REL))


def workbook(names, tail=''):
    sheets = ''.join('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (n, i + 1, i + 1) for i, n in enumerate(names))
    return (DECL + '<workbook xmlns="%s" xmlns:r="%s"><sheets>%s</sheets>%s</workbook>' % (MAIN, REL, sheets, tail))


def workbook_rels(sheets, extra=()):
    rels = ['<Relationship Id="rId%d" Type="%s/worksheet" Target="worksheets/sheet%d.xml"/>' % (i + 1, REL, i + 1)
            for i in range(sheets)]
    rels += ['<Relationship Id="rId%d" Type="%s/%s" Target="%s"/>' % (sheets + 1 + i, REL, t, target)
             for i, (t, target) in enumerate(extra)]
    return DECL + '<Relationships xmlns="%s">%s</Relationships>' % (PKG, ''.join(rels))


def sheet(rows, before='', after=''):
    data = ''.join('<row r="%d">%s</row>' % (r, cells) for r, cells in rows)
    return (DECL + '<worksheet xmlns="%s" xmlns:r="%s">%s<sheetData>%s</sheetData>%s</worksheet>'
            % (MAIN, REL, before, data, after))


def write(name, parts):
    with zipfile.ZipFile(os.path.join(HERE, 'seeds', name), 'w', zipfile.ZIP_DEFLATED) as z:
        for part, text in parts:
            info = zipfile.ZipInfo(part, date_time=(1980, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, text.encode('utf-8'))


def minimal():
    rows = [
        (1, '<c r="M1" t="inlineStr"><is><t>No.1</t></is></c>'),
        (6, '<c r="A6" t="inlineStr"><is><t>分電盤</t></is></c><c r="B6"><v>102</v></c><c r="C6"><v>120000</v></c>'
            '<c r="I6"><v>100000</v></c><c r="H6"><f>I6/C6</f><v>0.8333</v></c>'),
        (37, '<c r="C37"><f>SUM(C6:C36)</f><v>120000</v></c>'),
        (51, '<c r="AA51"><f>ROUND(C37/1000,0)</f><v>120</v></c>'),
        (60, '<c r="C60"><f>SUM(C59+C37)</f><v>120000</v></c>'),
    ]
    write('minimal.xlsx', [
        ('[Content_Types].xml', content_types(1)),
        ('_rels/.rels', ROOT_RELS),
        ('xl/workbook.xml', workbook(['原価集計表'])),
        ('xl/_rels/workbook.xml.rels', workbook_rels(1)),
        ('xl/worksheets/sheet1.xml', sheet(rows)),
    ])


def formulas():
    strings = ['小　　計', '合　　計', 'CV・CVT', '電線']
    sst = (DECL + '<sst xmlns="%s" count="6" uniqueCount="6">' % MAIN
           + ''.join('<si><t>%s</t></si>' % s for s in strings)
           + '<si><r><rPr><b/></rPr><t>労務</t></r><r><t xml:space="preserve"> 費</t></r>'
             '<rPh sb="0" eb="2"><t>ロウム</t></rPh></si>'
           + '<si><t xml:space="preserve">  前後に空白  </t></si></sst>')
    styles = (DECL + '<styleSheet xmlns="%s">' % MAIN
              + '<numFmts count="2"><numFmt numFmtId="164" formatCode="#,##0"/><numFmt numFmtId="165" '
                'formatCode="0%"/></numFmts>'
              + '<fonts count="2"><font><sz val="11"/><name val="Calibri"/></font><font><b/><i/><u val="double"/>'
                '<sz val="9"/><color rgb="FFFF0000"/><name val="ＭＳ 明朝"/></font></fonts>'
              + '<fills count="3"><fill><patternFill patternType="none"/></fill><fill><patternFill '
                'patternType="gray125"/></fill><fill><patternFill patternType="solid"><fgColor rgb="FFFFFF99"/>'
                '<bgColor indexed="64"/></patternFill></fill></fills>'
              + '<borders count="2"><border><left/><right/><top/><bottom/><diagonal/></border><border '
                'diagonalDown="1"><left style="thin"/><right style="medium"/><top style="dashed"/><bottom '
                'style="double"/><diagonal style="hair"/></border></borders>'
              + '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
              + '<cellXfs count="5"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
                '<xf numFmtId="164" fontId="1" fillId="2" borderId="1" xfId="0" applyNumberFormat="1"/>'
                '<xf numFmtId="165" fontId="0" fillId="0" borderId="0" xfId="0"><alignment horizontal="center" '
                'vertical="center" shrinkToFit="1"/></xf>'
                '<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"><alignment wrapText="1" '
                'textRotation="255"/></xf>'
                '<xf numFmtId="3" fontId="0" fillId="0" borderId="0" xfId="0"><alignment horizontal="distributed"/>'
                '</xf></cellXfs></styleSheet>')
    rows = [
        (1, '<c r="M1" s="3" t="inlineStr"><is><t>No.2</t></is></c><c r="U1" t="s"><v>5</v></c>'),
        (2, '<c r="B2" s="4" t="str"><v>旧客先</v></c>'),
        (3, '<c r="D3"><v>1</v></c>'),
        (6, '<c r="A6" s="2" t="s"><v>2</v></c><c r="B6"><v>146</v></c><c r="C6" s="1"><v>6000</v></c>'
            '<c r="E6"><v>5000</v></c><c r="G6"><v>4500</v></c><c r="I6"><v>4400</v></c>'
            '<c r="H6" s="2"><f>I6/C6</f><v>0.73</v></c><c r="L6" t="s"><v>3</v></c><c r="N6"><v>3000</v></c>'
            '<c r="T6"><v>2900</v></c><c r="U6" s="1" t="inlineStr"><is><t>電線商社見積</t></is></c>'
            '<c r="W6"><v>1000</v></c><c r="AD6"><v>900</v></c><c r="AE6"><f>AG6/AD6</f><v>1</v></c>'
            '<c r="AG6"><f>AQ7*AQ8</f><v>0</v></c>'),
        (7, '<c r="AM7"><v>100</v></c><c r="AQ7"><f>ROUNDUP(AM7*AP7/10000,2)</f><v>1</v></c>'),
        (8, '<c r="AQ8"><v>18000</v></c>'),
        (37, '<c r="A37" t="s"><v>0</v></c><c r="C37"><f>SUM(C6:C36)</f><v>6000</v></c>'
             '<c r="T37"><f>SUM(T6:T36)</f><v>2900</v></c>'),
        (51, '<c r="AA51"><f>ROUND((C60+T60)/1000,0)</f><v>9</v></c>'),
        (52, '<c r="W52"><v>0</v></c>'),
        (53, '<c r="W53"><v>0</v></c>'),
        (60, '<c r="A60" t="s"><v>1</v></c><c r="C60"><f>SUM(C59+C37)</f><v>6000</v></c>'
             '<c r="T60"><f>T6</f><v>2900</v></c>'),
        # Below the blocks, where the review writes nothing.
        (62, '<c r="C62"><f t="shared" ref="C62:C64" si="0">C60*2</f><v>12000</v></c>'),
        (63, '<c r="C63"><f t="shared" si="0"/><v>0</v></c>'),
        (64, '<c r="C64"><f t="shared" si="0"/><v>0</v></c><c r="D64" t="b"><v>1</v></c>'
             '<c r="E64" t="e"><v>#N/A</v></c><c r="F64"><f>IFERROR(E64,-1)</f><v>-1</v></c>'),
        (65, '<c r="A65"><f>IF(AND(C60&gt;0,NOT(ISBLANK(C63))),ROUNDDOWN(C60/7,1),"なし")</f><v>857.1</v></c>'
             '<c r="B65"><f>OR(C60=6000,C60&lt;&gt;0,C60&lt;=1,C60&gt;=2)</f><v>1</v></c>'
             '<c r="C65"><f>-C60^2%+INT(-2.5)+ABS(-3)+MIN(C62:C64,1)+MAX(C60,AA51)</f><v>0</v></c>'
             '<c r="D65"><f>"合計は"&amp;C37&amp;"円"&amp;TRUE</f><v>0</v></c>'
             '<c r="E65"><f>1/0</f><v>0</v></c><c r="F65"><f>\'別 表\'!A1+別表2!B1+\'別 表\'!A1:B2</f><v>0</v></c>'
             '<c r="G65"><f>NETWORKDAYS(1,2)</f><v>5</v></c><c r="H65"><f>H65+1</f><v>0</v></c>'
             '<c r="I65"><f>$C$60+C$62+$C63+#REF!</f><v>0</v></c><c r="J65"><f>SUM(無い表!A1)</f><v>0</v></c>'
             '<c r="K65"><f>ROUND(2.675,2)+ROUND(2.5,400)+1E+308*10</f><v>0</v></c>'),
    ]
    before = ('<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr><dimension ref="A1:AQ60"/>'
              '<cols><col min="1" max="1" width="10.7" customWidth="1"/><col min="2" max="11" width="4.7" '
              'style="1" customWidth="1"/><col min="45" max="46" width="0" hidden="1"/></cols>')
    after = ('<mergeCells count="2"><mergeCell ref="M1:P1"/><mergeCell ref="V6:V7"/></mergeCells>'
             '<printOptions horizontalCentered="1"/>'
             '<pageMargins left="0.5" right="0.5" top="0.7" bottom="0.7" header="0.3" footer="0.3"/>'
             '<pageSetup paperSize="9" orientation="landscape" fitToWidth="1" fitToHeight="0"/>'
             '<rowBreaks count="1" manualBreakCount="1"><brk id="37" max="16383" man="1"/></rowBreaks>')
    other = sheet([(1, '<c r="A1"><v>10</v></c><c r="B1"><f>A1*3</f><v>30</v></c>'),
                   (2, '<c r="A2"><f>原価集計表!C60/2</f><v>3000</v></c><c r="B2" t="inlineStr"><is><t>x</t></is></c>')])
    other2 = sheet([(1, '<c r="B1"><f>\'別 表\'!B1-1</f><v>29</v></c>')])
    calc_chain = DECL + '<calcChain xmlns="%s"><c r="C37" i="1"/><c r="AA51"/></calcChain>' % MAIN
    write('formulas.xlsx', [
        ('[Content_Types].xml', content_types(3, [
            ('/xl/styles.xml', CT + 'styles+xml'), ('/xl/sharedStrings.xml', CT + 'sharedStrings+xml'),
            ('/xl/calcChain.xml', CT + 'calcChain+xml')])),
        ('_rels/.rels', ROOT_RELS),
        ('xl/workbook.xml', workbook(['原価集計表', '別 表', '別表2'],
                                     '<definedNames><definedName name="_xlnm.Print_Area" localSheetId="0">'
                                     '原価集計表!$A$1:$AG$60</definedName></definedNames><calcPr calcId="124519"/>')),
        ('xl/_rels/workbook.xml.rels', workbook_rels(3, [('styles', 'styles.xml'), ('sharedStrings', 'sharedStrings.xml'),
                                                         ('calcChain', 'calcChain.xml')])),
        ('xl/worksheets/sheet1.xml', sheet(rows, before, after)),
        ('xl/worksheets/sheet2.xml', other),
        ('xl/worksheets/sheet3.xml', other2),
        ('xl/styles.xml', styles),
        ('xl/sharedStrings.xml', sst),
        ('xl/calcChain.xml', calc_chain),
        ('notes/readme.txt', 'no relationship reaches this part'),
    ])


def other_sheet():
    write('othersheet.xlsx', [
        ('[Content_Types].xml', content_types(1)),
        ('_rels/.rels', ROOT_RELS),
        ('xl/workbook.xml', workbook(['Sheet1'])),
        ('xl/_rels/workbook.xml.rels', workbook_rels(1)),
        ('xl/worksheets/sheet1.xml', sheet([(1, '<c r="A1"><f>SUM(B1:B3)</f></c>')])),
    ])


if __name__ == '__main__':
    os.makedirs(os.path.join(HERE, 'seeds'), exist_ok=True)
    minimal()
    formulas()
    other_sheet()
