#!/usr/bin/env python3
"""Writes fixture/encoded-pages/: one page in each encoding rewrite writes, in a language of
that encoding, with mail links whose texts are not ASCII and whose targets have an IDN domain or
a local part beyond ASCII. Run it again after changing the table; the pages are committed."""
import os
import sys

# (file, label for <meta>, Python codec, title, paragraph, [(target, link text)])
JA = ("お問い合わせ", "表示の不具合はソフト担当までご連絡ください。",
      [("山田@例え.jp", "山田 表 ソ 能"), ("support@例え.jp", "サポート窓口: support@例え.jp")])
ZH_S = ("联系我们", "如有问题，请发邮件给我们。", [("王@例子.cn", "王先生 丂"), ("help@例子.cn", "帮助")])
ZH_T = ("聯絡我們", "許功蓋的問題請寫信。", [("許@例子.tw", "許功蓋"), ("help@例子.tw", "說明 help@例子.tw")])
KO = ("문의", "문서에 대한 의견은 담당자에게 보내 주십시오.", [("문서@예시.kr", "문서 담당자"), ("docs@예시.kr", "갂 docs@예시.kr")])
RU = ("Контакты", "Пишите нам по любому вопросу.", [("иван@пример.рф", "Иван Петров"), ("info@пример.рф", "Пишите: info@пример.рф")])
UK = ("Контакти", "Пишіть нам, будь ласка.", [("їжак@приклад.укр", "Їжак і Ґанок"), ("info@приклад.укр", "Довідка")])
EL = ("Επικοινωνία", "Γράψτε μας για κάθε ερώτηση.", [("γιάννης@παράδειγμα.ελ", "Γιάννης"), ("info@παράδειγμα.ελ", "Πληροφορίες")])
PL = ("Kontakt", "Zażółć gęślą jaźń.", [("łukasz@przykład.pl", "Łukasz Żółć"), ("info@przykład.pl", "Źdźbło")])
CS = ("Kontakt", "Příliš žluťoučký kůň úpěl ďábelské ódy.", [("jiří@příklad.cz", "Jiří Čech"), ("info@příklad.cz", "Ůžasné")])
LT = ("Kontaktai", "Rašykite mums.", [("jūratė@pavyzdys.lt", "Jūratė Šilė"), ("info@pavyzdys.lt", "Ąžuolas")])
LV = ("Kontakti", "Rakstiet mums.", [("jānis@piemērs.lv", "Jānis Ķēniņš"), ("info@piemērs.lv", "Ģimene")])
TR = ("İletişim", "Bize yazın, lütfen.", [("şükrü@örnek.tr", "Şükrü Ağaoğlu"), ("info@örnek.tr", "Bilgi")])
HE = ("צור קשר", "כתבו לנו בכל שאלה.", [("דני@דוגמה.il", "דני כהן"), ("info@דוגמה.il", "מידע")])
AR = ("اتصل بنا", "راسلونا في أي وقت.", [("علي@مثال.eg", "علي"), ("info@مثال.eg", "معلومات")])
TH = ("ติดต่อ", "เขียนถึงเรา", [("สมชาย@ตัวอย่าง.th", "สมชาย"), ("info@ตัวอย่าง.th", "ข้อมูล")])
VI = ("Lê Văn Đơn", "Ông Lê Văn Đơn, Hà Đông.", [("đơn@lê.vn", "Lê Văn Đơn"), ("info@lê.vn", "Ông Đơn")])
DE = ("Kontakt", "Schreiben Sie uns.", [("jürgen@beispiel.de", "Jürgen Müller"), ("info@bücher.de", "Bücher € ß")])
IS = ("Hafðu samband", "Skrifaðu okkur.", [("þór@dæmi.is", "Þór Ðórsson"), ("info@dæmi.is", "Upplýsingar")])
EO = ("Kontakto", "Skribu al ni.", [("ĉiu@ekzemplo.eo", "Ĉiuĵaŭde ŝi"), ("info@ekzemplo.eo", "Ĝis")])
RO = ("Contact", "Scrieți-ne.", [("ștefan@exemplu.ro", "Ștefan Țară"), ("info@exemplu.ro", "Informații")])
GA = ("Teagmháil", "Scríobh chugainn.", [("ḃríd@sampla.ie", "Ḃríd Ṡeoighe"), ("info@sampla.ie", "Eolas")])
FR = ("Contact", "Écrivez-nous, œuvre française.", [("élodie@exemple.fr", "Élodie Œuvre"), ("info@exemple.fr", "Énergie €")])
ZH_4 = ("联系", "𠮷野家欢迎您。", [("𠮷@例子.cn", "𠮷野 €"), ("help@例子.cn", "帮助")])

PAGES = [
    ("shift_jis.html", "shift_jis", "cp932", *JA),
    ("euc-jp.html", "euc-jp", "euc_jp", *JA),
    ("gbk.html", "gbk", "gbk", *ZH_S),
    ("gb18030.html", "gb18030", "gb18030", *ZH_4),
    ("big5.html", "big5", "big5", *ZH_T),
    ("euc-kr.html", "euc-kr", "cp949", *KO),
    ("koi8-r.html", "koi8-r", "koi8_r", *RU),
    ("koi8-u.html", "koi8-u", "koi8_u", *UK),
    ("windows-1251.html", "windows-1251", "cp1251", *RU),
    ("iso-8859-5.html", "iso-8859-5", "iso8859_5", *RU),
    ("ibm866.html", "ibm866", "cp866", *RU),
    ("x-mac-cyrillic.html", "x-mac-cyrillic", "mac_cyrillic", *RU),
    ("iso-8859-7.html", "iso-8859-7", "iso8859_7", *EL),
    ("windows-1253.html", "windows-1253", "cp1253", *EL),
    ("iso-8859-2.html", "iso-8859-2", "iso8859_2", *PL),
    ("windows-1250.html", "windows-1250", "cp1250", *CS),
    ("iso-8859-13.html", "iso-8859-13", "iso8859_13", *LT),
    ("windows-1257.html", "windows-1257", "cp1257", *LV),
    ("iso-8859-4.html", "iso-8859-4", "iso8859_4", *LV),
    ("windows-1254.html", "windows-1254", "cp1254", *TR),
    ("iso-8859-8.html", "iso-8859-8", "iso8859_8", *HE),
    ("iso-8859-8-i.html", "iso-8859-8-i", "iso8859_8", *HE),
    ("windows-1255.html", "windows-1255", "cp1255", *HE),
    ("iso-8859-6.html", "iso-8859-6", "iso8859_6", *AR),
    ("windows-1256.html", "windows-1256", "cp1256", *AR),
    ("windows-874.html", "windows-874", "cp874", *TH),
    ("windows-1258.html", "windows-1258", "cp1258", *VI),
    ("macintosh.html", "macintosh", "mac_roman", *DE),
    ("iso-8859-10.html", "iso-8859-10", "iso8859_10", *IS),
    ("iso-8859-3.html", "iso-8859-3", "iso8859_3", *EO),
    ("iso-8859-16.html", "iso-8859-16", "iso8859_16", *RO),
    ("iso-8859-14.html", "iso-8859-14", "iso8859_14", *GA),
    ("iso-8859-15.html", "iso-8859-15", "iso8859_15", *FR),
    ("windows-1252.html", "windows-1252", "cp1252", *FR),
    ("utf-8.html", "utf-8", "utf-8", *JA),
    ("utf-16le.html", None, "utf-16-le", *JA),
    ("utf-16be.html", None, "utf-16-be", *RU),
]


def page(label, title, paragraph, links):
    meta = f'<meta charset="{label}">' if label else ""
    anchors = "\n".join(f'<p>{paragraph} <a href="mailto:{target}" title="{title}">{text}</a></p>'
                        for target, text in links)
    return f"<!DOCTYPE html>\n<html><head>{meta}<title>{title}</title></head>\n<body>\n{anchors}\n</body></html>\n"


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixture", "encoded-pages")
    os.makedirs(out, exist_ok=True)
    for name, label, codec, title, paragraph, links in PAGES:
        data = page(label, title, paragraph, links).encode(codec)
        if codec.startswith("utf-16"):
            data = ("\ufeff".encode(codec)) + data
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    sys.exit(main())
