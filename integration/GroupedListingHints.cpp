/*
 * Supplies the hint texts for GroupedListing and RepeatGroupValue of TfrxRichTableView by building
 * one XML document and passing it as UTF-8 bytes to TfrxResources.
 */
#include "integration/GroupedListingHints.h"
#include "host/core/Registry.h"

const QString& GroupedListingHintDocument()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QString document = QStringLiteral(
        "<?xml version=\"1.1\" encoding=\"utf-8\"?>"
        "<Resources CodePage=\"1251\">"
        "<StrRes Name=\"propGroupedListing.TfrxRichTableView\" Text=\"Список с группами: каждая копия таблицы "
        "получает высоту, нужную её растягиваемым ячейкам, а равные значения объединяемых ячеек рисуются одной "
        "ячейкой на все копии группы на странице. Действует только в режиме повторения с копиями в один "
        "вертикальный столбец (TableColumnCount = 1, TableRowCount = 0) и без обработчиков OnGetPageRowCount и "
        "OnGetPageLayout, иначе не учитывается\"/>"
        "<StrRes Name=\"propRepeatGroupValue.TfrxRichTableView\" Text=\"Повторять значение группы в первой копии "
        "после разрыва страницы, а не оставлять ячейку пустой; действует только вместе с GroupedListing\"/>"
        "</Resources>");
    return document;
}

void LoadGroupedListingHints()
{
    // The bytes must match the encoding named in the XML declaration, or the Russian text would be
    // misread.
    TfrxResources::LoadFromXml(GroupedListingHintDocument().toUtf8());
}
