/*
 * Supplies the hint texts for table properties as an XML document built into the program, and
 * loads them into TfrxResources. LoadPropertyHints does the loading and has to be called before
 * the texts can be found there; PropertyHintDocument only returns the document.
 */
#include "integration/PropertyHints.h"
#include "host/core/Registry.h"

const QString& PropertyHintDocument()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. The adjacent literals join into one string without line breaks, so each entry
    // must be a complete element with its inner quotes escaped for C++. Characters special to XML,
    // such as & and <, must be written as entities in a Text. A name is "prop" plus the property,
    // with a class after a dot where the text belongs to one class: propWidth has separate entries
    // for TBorderParams and TRichBorderParams, while propColumnCount has a single one without a
    // class.
    static const QString document = QStringLiteral(
        "<?xml version=\"1.1\" encoding=\"utf-8\"?>"
        "<Resources CodePage=\"1251\">"
        "<StrRes Name=\"propColumnCount\" Text=\"Количество столбцов в таблице\"/>"
        "<StrRes Name=\"propRowCount.TfrxTableView\" Text=\"Количество строк в таблице\"/>"
        "<StrRes Name=\"propRowCount.TfrxRichTableView\" Text=\"Количество строк в таблице\"/>"
        "<StrRes Name=\"propColumnSample\" Text=\"Таблица-образец, из которой копируются размеры столбцов для данной таблицы\"/>"
        "<StrRes Name=\"propRowSample\" Text=\"Таблица-образец, из которой копируются размеры строк для данной таблицы\"/>"
        "<StrRes Name=\"propDefaultColumnWidth\" Text=\"Размер столбцов таблицы при установленном флаге toEqualColumns\"/>"
        "<StrRes Name=\"propDefaultRowHeight\" Text=\"Размер строк таблицы при установленном флаге toEqualRows\"/>"
        "<StrRes Name=\"propOptions\" Text=\"Флаги, определяющие различное поведение таблицы\"/>"
        "<StrRes Name=\"propRepeatMode\" Text=\"Параметры, управляющие работой режима повторения таблицы\"/>"
        "<StrRes Name=\"propEnabled.TTableRepeatMode\" Text=\"Указывает включен ли режим повторения таблиц при печати\"/>"
        "<StrRes Name=\"propDirection.TTableRepeatMode\" Text=\"Указывает основное направление смещения таблицы в режиме повторения таблиц при печати\"/>"
        "<StrRes Name=\"propHorizontalOffset.TTableRepeatMode\" Text=\"Горизонтальное расстояние между копиями таблицы в режиме повторения таблиц при печати\"/>"
        "<StrRes Name=\"propVerticalOffset.TTableRepeatMode\" Text=\"Вертикальное расстояние между копиями таблицы в режиме повторения таблиц при печати\"/>"
        "<StrRes Name=\"propTableColumnCount.TTableRepeatMode\" Text=\"Количество столбцов копий таблицы в режиме повторения таблиц при печати\"/>"
        "<StrRes Name=\"propTableRowCount.TTableRepeatMode\" Text=\"Количество строк копий таблицы в режиме повторения таблиц при печати\"/>"
        "<StrRes Name=\"propRecordCount.TTableRepeatMode\" Text=\"Полное количество копий таблицы в режиме повторения таблиц при печати\"/>"
        "<StrRes Name=\"propInnerBorders\" Text=\"Параметры отрисовки внутренних границ таблицы\"/>"
        "<StrRes Name=\"propOuterBorders\" Text=\"Параметры отрисовки внешних границ таблицы\"/>"
        "<StrRes Name=\"propVisible.TBorderParams\" Text=\"Определяет видимы ли соответствующие границы таблицы\"/>"
        "<StrRes Name=\"propColor.TBorderParams\" Text=\"Цвет границ таблицы\"/>"
        "<StrRes Name=\"propWidth.TBorderParams\" Text=\"Толщина границ таблицы\"/>"
        "<StrRes Name=\"propStyle.TBorderParams\" Text=\"Стиль отриовки границ таблицы\"/>"
        "<StrRes Name=\"propVisible.TRichBorderParams\" Text=\"Определяет видимы ли соответствующие границы таблицы\"/>"
        "<StrRes Name=\"propColor.TRichBorderParams\" Text=\"Цвет границ таблицы\"/>"
        "<StrRes Name=\"propWidth.TRichBorderParams\" Text=\"Толщина границ таблицы\"/>"
        "<StrRes Name=\"propStyle.TRichBorderParams\" Text=\"Стиль отриовки границ таблицы\"/>"
        "<StrRes Name=\"propDouble.TRichBorderParams\" Text=\"Определяет являются ли соответствующие границы таблицы двойными\"/>"
        "<StrRes Name=\"propMode.TRichBorderParams\" Text=\"Режим отриовки границ таблицы\"/>"
        "</Resources> ");
    return document;
}

void LoadPropertyHints()
{
    // Encoded as UTF-8 to agree with the encoding in the XML declaration; other bytes would garble
    // the Cyrillic texts.
    TfrxResources::LoadFromXml(PropertyHintDocument().toUtf8());
}
