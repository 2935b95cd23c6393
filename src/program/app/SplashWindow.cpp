/*
 * A frameless, always-on-top splash window of fixed 400 by 250 size. execute centres it on the
 * primary screen and starts a single-shot timer. The window closes when the timer fires or on any
 * mouse press, and it deletes itself on close. The picture is rendered at the first paint for the
 * window's device pixel ratio and then reused, with a hint band drawn along its foot. closeEvent
 * stops the timer and emits closed at most once, however many times the window is closed.
 */
#include "app/SplashWindow.h"

#include "assets/Assets.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

TfSplash::TfSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("OvcSplashDialog"));
    setAccessibleName(QStringLiteral("The Syntavo"));
    setAccessibleDescription(clickHint());
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(400, 250);
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer); // a coarse timer may end the wait 5% early
    connect(&m_timer, &QTimer::timeout, this, &QWidget::close);
}

void TfSplash::execute(int delayMs)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    m_timer.start(delayMs);
}

void TfSplash::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        m_picture = assets::renderPicture(assets::splashPicture, devicePixelRatioF());
    QPainter painter(this);
    painter.drawPixmap(rect(), m_picture);
    // The splash goes by itself; a student in a hurry learns that a click sends it away.
    QFont hintFont = font();
    hintFont.setPointSizeF(8);
    painter.setFont(hintFont);
    // The band is 22 pixels high along the bottom edge, white with alpha 190 of 255, so the
    // picture shows faintly through it.
    const QRect band(0, height() - 22, width(), 22);
    painter.fillRect(band, QColor(255, 255, 255, 190));
    painter.setPen(QColor(60, 60, 60));
    painter.drawText(band, Qt::AlignCenter, clickHint());
}

QString TfSplash::clickHint()
{
    return QStringLiteral("Click to continue");
}

void TfSplash::mousePressEvent(QMouseEvent*)
{
    close();
}

void TfSplash::closeEvent(QCloseEvent* event)
{
    m_timer.stop();
    QWidget::closeEvent(event);
    // The timer and a click can both lead here, so the flag keeps closed from being emitted twice.
    if (!m_reported) {
        m_reported = true;
        Q_EMIT closed();
    }
}
