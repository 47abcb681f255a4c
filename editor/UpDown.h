#pragma once
// Up and down buttons beside an edit holding a whole number: a click moves
// the number by one within Min .. Max and writes it into the edit.

#include <QWidget>

class QLineEdit;
class QToolButton;

class TUpDown : public QWidget {
    Q_OBJECT
public:
    TUpDown(QLineEdit* associate, int min, int max, QWidget* parent = nullptr);

    QLineEdit* Associate() const { return m_associate; }
    // The edit's number (Min when it holds none).
    int Position() const;
    // Writes Value, kept within Min .. Max, into the edit (no Clicked).
    void SetPosition(int value);
    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

Q_SIGNALS:
    // A button changed the edit's number.
    void Clicked();

private:
    void Step(int delta);

    QLineEdit* m_associate;
    QToolButton* m_up;
    QToolButton* m_down;
    int m_min;
    int m_max;
};
