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
}

void TfSplash::mousePressEvent(QMouseEvent*)
{
    close();
}

void TfSplash::closeEvent(QCloseEvent* event)
{
    m_timer.stop();
    QWidget::closeEvent(event);
    if (!m_reported) {
        m_reported = true;
        Q_EMIT closed();
    }
}
